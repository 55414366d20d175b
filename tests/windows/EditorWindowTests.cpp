// Opens the editors of the Windows VST 2 DLL and VST3 bundle as a bare Windows host does: a
// top-level window of the test's own, with effEditOpen or an IPlugView attached to it, after
// storing the UI scale in the plug-in's preferences. Checks the size the plug-in reports and the
// size its window takes, saves what the window shows as a PNG file in SAROVIN_EDITOR_PICTURES, and
// compares it with the Linux build's picture of the same editor at the same scale, read from
// SAROVIN_EDITOR_REFERENCE. The Linux build runs it under wine on its X display.

#include "host/LoadedLibrary.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <png.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
//==============================================================================
// Pictures: 8-bit BGRA rows, top row first, as GDI and libpng's simplified API both take them.

struct Picture
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra;

    const std::uint8_t* pixel (int x, int y) const
    {
        return bgra.data() + 4 * ((size_t) y * (size_t) width + (size_t) x);
    }
};

bool writePng (const std::string& file, const Picture& picture)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32) picture.width;
    image.height = (png_uint_32) picture.height;
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file (&image, file.c_str(), 0, picture.bgra.data(), 0, nullptr) != 0;
}

Picture readPng (const std::string& file)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file (&image, file.c_str()) == 0)
        return {};

    image.format = PNG_FORMAT_BGRA;
    Picture picture { (int) image.width, (int) image.height, std::vector<std::uint8_t> (PNG_IMAGE_SIZE (image)) };
    if (png_image_finish_read (&image, nullptr, picture.bgra.data(), 0, nullptr) == 0)
        return {};

    return picture;
}

/** What the window's client area shows, copied from its device context. */
Picture capture (HWND window)
{
    RECT client {};
    GetClientRect (window, &client);
    Picture picture { client.right, client.bottom, {} };

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    HDC windowContext = GetDC (window);
    HDC memoryContext = CreateCompatibleDC (windowContext);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection (windowContext, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr)
    {
        auto previous = SelectObject (memoryContext, bitmap);
        BitBlt (memoryContext, 0, 0, picture.width, picture.height, windowContext, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* first = static_cast<const std::uint8_t*> (bits);
        picture.bgra.assign (first, first + 4 * (size_t) picture.width * (size_t) picture.height);
        SelectObject (memoryContext, previous);
        DeleteObject (bitmap);
    }
    DeleteDC (memoryContext);
    ReleaseDC (window, windowContext);

    for (size_t i = 3; i < picture.bgra.size(); i += 4)
        picture.bgra[i] = 0xff; // GDI leaves the fourth byte empty
    return picture;
}

/** Whether each colour channel of the pixel lies within the tolerance of the range that the
    pixel's 3 x 3 neighbourhood spans in the other picture. An edge whose anti-aliasing differs a
    little, or a stroke rounded to the next pixel, still fits; a stroke missing, moved further, or
    spread thinner (its brightest pixel dimmer by more than the tolerance) does not. */
bool withinNeighbourhood (const Picture& picture, const Picture& other, int x, int y, int tolerance)
{
    const auto* p = picture.pixel (x, y);
    for (int c = 0; c < 3; ++c)
    {
        int low = 255, high = 0;
        for (int ny = std::max (0, y - 1); ny <= std::min (other.height - 1, y + 1); ++ny)
        {
            for (int nx = std::max (0, x - 1); nx <= std::min (other.width - 1, x + 1); ++nx)
            {
                low = std::min (low, (int) other.pixel (nx, ny)[c]);
                high = std::max (high, (int) other.pixel (nx, ny)[c]);
            }
        }
        if (p[c] < low - tolerance || p[c] > high + tolerance)
            return false;
    }
    return true;
}

/** How far two pictures of the same size differ: a pixel differs when it does not fit its
    neighbourhood in the other picture, either way round (a label missing from either side). The
    pictures are also cut into square tiles, so that one label drawn differently stands out from
    differences spread thinly over them all. */
struct Difference
{
    double share = 0.0; // of all pixels
    double worstTileShare = 0.0;
    int worstTileX = 0, worstTileY = 0;
    Picture marked; // the reference greyed, the different pixels red
};

Difference compare (const Picture& picture, const Picture& reference, int channelTolerance, int tileSize)
{
    Difference d;
    d.marked = reference;
    const int tilesAcross = (picture.width + tileSize - 1) / tileSize;
    const int tilesDown = (picture.height + tileSize - 1) / tileSize;
    std::vector<int> tileCounts ((size_t) (tilesAcross * tilesDown));
    long long different = 0;

    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            auto* out = d.marked.bgra.data() + (reference.pixel (x, y) - reference.bgra.data());
            if (! withinNeighbourhood (picture, reference, x, y, channelTolerance)
                || ! withinNeighbourhood (reference, picture, x, y, channelTolerance))
            {
                ++different;
                ++tileCounts[(size_t) ((y / tileSize) * tilesAcross + x / tileSize)];
                out[0] = 0, out[1] = 0, out[2] = 0xff;
            }
            else
            {
                out[0] = out[1] = out[2] = (std::uint8_t) (128 + ((int) out[0] + (int) out[1] + (int) out[2]) / 12);
            }
        }
    }

    d.share = (double) different / ((double) picture.width * picture.height);
    for (int ty = 0; ty < tilesDown; ++ty)
    {
        for (int tx = 0; tx < tilesAcross; ++tx)
        {
            const int w = std::min (tileSize, picture.width - tx * tileSize);
            const int h = std::min (tileSize, picture.height - ty * tileSize);
            const double share = tileCounts[(size_t) (ty * tilesAcross + tx)] / (double) (w * h);
            if (share > d.worstTileShare)
            {
                d.worstTileShare = share;
                d.worstTileX = tx * tileSize;
                d.worstTileY = ty * tileSize;
            }
        }
    }
    return d;
}

//==============================================================================
// The host's side: a top-level window, messages, the plug-in's preferences.

/** A borderless top-level window at the screen's corner, shown, whose client area is the editor's. */
class HostWindow
{
public:
    HostWindow (int width, int height)
    {
        static const ATOM registered = [] {
            WNDCLASSW c {};
            c.lpfnWndProc = DefWindowProcW;
            c.hInstance = GetModuleHandleW (nullptr);
            c.hCursor = LoadCursor (nullptr, IDC_ARROW);
            c.lpszClassName = L"SarovinTestHost";
            return RegisterClassW (&c);
        }();

        if (registered != 0)
            handle = CreateWindowExW (0, L"SarovinTestHost", L"Sarovin", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                      nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
    }

    ~HostWindow() { DestroyWindow (handle); }

    void resize (int width, int height) const
    {
        SetWindowPos (handle, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    /** The size of the plug-in's own window inside, or 0 x 0 where it made none. */
    SIZE pluginWindowSize() const
    {
        RECT r {};
        if (HWND child = GetWindow (handle, GW_CHILD))
            GetClientRect (child, &r);
        return { r.right, r.bottom };
    }

    HWND handle = nullptr;
};

HWND currentHostWindow = nullptr; // where audioMasterSizeWindow goes

void pumpMessages (DWORD milliseconds)
{
    const auto end = GetTickCount64() + milliseconds;
    do
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        Sleep (10);
    } while (GetTickCount64() < end);
}

/** Lets the editor settle (its timers fill in texts and displays), paints the whole window anew
    and hands back what it shows once no part of it waits for painting. */
Picture settledPicture (const HostWindow& window)
{
    pumpMessages (1500);
    RedrawWindow (window.handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int round = 0; round < 100; ++round)
    {
        pumpMessages (20);
        HWND child = GetWindow (window.handle, GW_CHILD);
        if (GetUpdateRect (window.handle, nullptr, FALSE) == FALSE
            && (child == nullptr || GetUpdateRect (child, nullptr, FALSE) == FALSE))
            break;
    }
    pumpMessages (200);
    return capture (window.handle);
}

/** Writes the preferences file a user's earlier session leaves, with the UI scale in it, where
    JUCE's PropertiesFile keeps it on Windows: below %APPDATA%. */
void storeUiScale (const char* scale)
{
    wchar_t appData[MAX_PATH] = {};
    ASSERT_EQ (SHGetFolderPathW (nullptr, CSIDL_APPDATA, nullptr, 0, appData), S_OK);
    const auto folder = std::filesystem::path (appData) / "Corvalis_Omber";
    std::filesystem::create_directories (folder);

    std::ofstream file (folder / "Sarovin.prefs", std::ios::trunc);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"UI_Scale\" val=\"" << scale
         << "\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE (file.good());
}

std::string environment (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? value : "";
}

//==============================================================================
// The two plug-in formats, each opened, shown in the window and closed again.

t_fstPtrInt vstHostCallback (AEffect*, int opcode, int index, t_fstPtrInt value, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;

    if (opcode == audioMasterSizeWindow && currentHostWindow != nullptr)
    {
        SetWindowPos (currentHostWindow, nullptr, 0, 0, index, (int) value, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 1;
    }

    return 0;
}

class Vst2Editor
{
public:
    Vst2Editor()
    {
        static const host_testing::LoadedLibrary library (host_testing::builtFile ("SAROVIN_VST_FILE", ""));
        if (auto entry = library.find<AEffect* (*) (audioMasterCallback)> ("VSTPluginMain"))
            effect = entry (vstHostCallback);
        if (effect != nullptr)
            dispatch (effOpen);
    }

    ~Vst2Editor()
    {
        if (effect != nullptr)
            dispatch (effClose);
    }

    bool isOpen() const { return effect != nullptr; }

    /** The editor's size from effEditGetRect. */
    SIZE size()
    {
        ERect* rect = nullptr;
        dispatch (effEditGetRect, 0, 0, &rect);
        return rect != nullptr ? SIZE { rect->right - rect->left, rect->bottom - rect->top } : SIZE {};
    }

    bool attach (HWND window) { return dispatch (effEditOpen, 0, 0, window) != 0; }
    void detach() { dispatch (effEditClose); }

private:
    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, 0.0f);
    }

    AEffect* effect = nullptr;
};

/** The host's frame around a VST3 view: a resize request resizes the window. */
class WindowFrame : public IPlugFrame
{
public:
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;

        SetWindowPos (currentHostWindow, nullptr, 0, 0, newSize->getWidth(), newSize->getHeight(),
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return view->onSize (newSize);
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }

    // Lives on the stack, longer than the view it is given to.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

class Vst3Editor
{
public:
    Vst3Editor()
    {
        auto* factory = pluginFactory();
        if (factory == nullptr)
            return;

        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info {};
            if (factory->getClassInfo (i, &info) == kResultOk && std::string (info.category) == kVstAudioEffectClass)
                factory->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
        }
        if (component == nullptr || component->initialize (nullptr) != kResultOk)
            return;

        TUID controllerClass {};
        if (component->getControllerClassId (controllerClass) != kResultOk
            || factory->createInstance (controllerClass, Vst::IEditController_iid,
                                        reinterpret_cast<void**> (&controller))
                   != kResultOk
            || controller->initialize (nullptr) != kResultOk)
            return;

        // The component and its controller learn of each other as a host connects them.
        component->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&controllerPoint));
        if (componentPoint == nullptr || controllerPoint == nullptr)
            return;
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);

        view = controller->createView (Vst::ViewType::kEditor);
        if (view != nullptr)
            view->setFrame (&frame);
    }

    ~Vst3Editor()
    {
        if (view != nullptr)
        {
            view->setFrame (nullptr);
            view->release();
        }
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (FUnknown* point : { (FUnknown*) componentPoint, (FUnknown*) controllerPoint })
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    bool isOpen() const { return view != nullptr && view->isPlatformTypeSupported (kPlatformTypeHWND) == kResultTrue; }

    /** The editor's size from IPlugView::getSize. */
    SIZE size()
    {
        ViewRect rect {};
        return view->getSize (&rect) == kResultOk ? SIZE { rect.getWidth(), rect.getHeight() } : SIZE {};
    }

    bool attach (HWND window) { return view->attached (window, kPlatformTypeHWND) == kResultOk; }
    void detach() { view->removed(); }

private:
    static IPluginFactory* pluginFactory()
    {
        static IPluginFactory* const factory = []() -> IPluginFactory* {
            static const host_testing::LoadedLibrary module (host_testing::builtFile ("SAROVIN_VST3_FILE", ""));
            auto entry = module.find<bool (*)()> ("InitDll");
            auto getFactory = module.find<GetFactoryProc> ("GetPluginFactory");
            return entry != nullptr && entry() && getFactory != nullptr ? getFactory() : nullptr;
        }();
        return factory;
    }

    WindowFrame frame;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    IPlugView* view = nullptr;
};

//==============================================================================

struct EditorCase
{
    const char* format;
    const char* scale; // as stored in the preferences
    int width, height;

    /** "VST3_150": the format and the scale in percent, as the Linux build names its pictures. */
    std::string pictureName() const
    {
        return std::string (format) + "_" + std::to_string ((int) std::lround (100.0 * std::atof (scale)));
    }
};

void PrintTo (const EditorCase& c, std::ostream* os) { *os << c.pictureName(); }

// How far the Windows editor may stray from the Linux one. Both draw with JUCE's own renderer;
// only their typefaces differ (GDI's glyph outlines and advances through wine, FreeType's on
// Linux), which moves glyph edges by fractions of a pixel. Measured against the neighbourhood test
// above with a channel tolerance of 16 of 255: at 100 % 0.10 % of the pixels differ, at most
// 2.95 % of a 24-pixel tile; at 150 % 0.0006 % and 0.35 %. Faults measured beside them: one
// four-letter label missing, 10.4 % of its tile at 100 % (18.2 % at 150 %); every text an eighth
// smaller, 0.60 % of the pixels and 10.4 % of a tile at 100 % (0.53 % and 15.5 % at 150 %).
constexpr int channelTolerance = 16;
constexpr double maximumShare = 0.003;
constexpr double maximumTileShare = 0.06;
constexpr int tileSize = 24;

/** A dark square with a word's worth of bright vertical strokes, one pixel wide and four apart, in
    its lower right tile: the first stroke's left edge at x, each spread over two columns as
    anti-aliasing spreads it. */
Picture strokesPicture (float x)
{
    Picture picture { 48, 48, std::vector<std::uint8_t> (48 * 48 * 4, 0x20) };
    for (int stroke = 0; stroke < 5; ++stroke)
    {
        const float left = x + 4.0f * (float) stroke;
        const int column = (int) left;
        const float right = left - (float) column;
        for (int y = 26; y < 46; ++y)
        {
            for (auto [cx, weight] : { std::pair { column, 1.0f - right }, std::pair { column + 1, right } })
            {
                auto* p = picture.bgra.data() + (picture.pixel (cx, y) - picture.bgra.data());
                p[0] = p[1] = p[2] = (std::uint8_t) (0x20 + weight * (0xe0 - 0x20));
            }
        }
    }
    return picture;
}

class EditorWindow : public ::testing::TestWithParam<EditorCase>
{
protected:
    template <typename Editor>
    void openAndCheck()
    {
        const auto& c = GetParam();
        ASSERT_NO_FATAL_FAILURE (storeUiScale (c.scale));

        Editor editor;
        ASSERT_TRUE (editor.isOpen()) << c.format << " editor";

        const auto before = editor.size();
        HostWindow window (before.cx > 0 ? before.cx : 100, before.cy > 0 ? before.cy : 100);
        ASSERT_NE (window.handle, nullptr);
        currentHostWindow = window.handle;

        ASSERT_TRUE (editor.attach (window.handle));
        pumpMessages (100);
        const auto reported = editor.size();
        EXPECT_EQ (reported.cx, c.width);
        EXPECT_EQ (reported.cy, c.height);
        window.resize (reported.cx, reported.cy);

        const auto picture = settledPicture (window);
        const auto shown = window.pluginWindowSize();
        EXPECT_EQ (shown.cx, c.width) << "the plug-in's window";
        EXPECT_EQ (shown.cy, c.height) << "the plug-in's window";

        editor.detach();
        currentHostWindow = nullptr;
        pumpMessages (100);

        checkPicture (picture);
    }

    void checkPicture (const Picture& picture)
    {
        const auto& c = GetParam();
        ASSERT_EQ (picture.width, c.width);
        ASSERT_EQ (picture.height, c.height);

        const auto folder = environment ("SAROVIN_EDITOR_PICTURES");
        if (! folder.empty())
        {
            EXPECT_TRUE (writePng (folder + "\\" + c.pictureName() + ".png", picture));
        }

        const auto referenceFolder = environment ("SAROVIN_EDITOR_REFERENCE");
        if (referenceFolder.empty())
            return;

        const auto referenceFile = referenceFolder + "\\" + c.pictureName() + ".png";
        const auto reference = readPng (referenceFile);
        ASSERT_EQ (reference.width, picture.width) << referenceFile;
        ASSERT_EQ (reference.height, picture.height) << referenceFile;

        const auto d = compare (picture, reference, channelTolerance, tileSize);
        if (! folder.empty())
            writePng (folder + "\\" + c.pictureName() + "-difference.png", d.marked);

        std::printf ("%s: %.4f %% of the pixels differ, at most %.2f %% of the tile at (%d, %d)\n",
                     c.pictureName().c_str(), 100.0 * d.share, 100.0 * d.worstTileShare, d.worstTileX, d.worstTileY);
        EXPECT_LE (d.share, maximumShare);
        EXPECT_LE (d.worstTileShare, maximumTileShare) << "around (" << d.worstTileX << ", " << d.worstTileY << ")";
    }
};
} // namespace

TEST (EditorWindowComparison, PassesAntiAliasingAndCatchesAWordMissingOrMoved)
{
    struct Case
    {
        const char* what;
        Picture picture;
        bool passes;
    };
    const auto reference = strokesPicture (26.0f);
    Picture empty = reference;
    std::fill (empty.bgra.begin(), empty.bgra.end(), (std::uint8_t) 0x20);
    const Case cases[] = {
        { "the same", reference, true },
        { "a sixteenth of a pixel aside", strokesPicture (26.0625f), true },
        { "a whole pixel aside", strokesPicture (27.0f), true },
        { "two pixels aside", strokesPicture (28.0f), false },
        { "missing", empty, false },
    };

    for (auto& c : cases)
    {
        const auto d = compare (c.picture, reference, channelTolerance, tileSize);
        EXPECT_EQ (d.worstTileShare <= maximumTileShare, c.passes) << c.what << ": " << d.worstTileShare;
    }
}

TEST_P (EditorWindow, ShowsTheEditorAtTheStoredScale)
{
    if (std::string (GetParam().format) == "VST3")
        openAndCheck<Vst3Editor>();
    else
        openAndCheck<Vst2Editor>();
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, EditorWindow,
                          ::testing::Values (EditorCase { "VST", "1.0", 840, 660 },
                                             EditorCase { "VST", "1.5", 1260, 990 },
                                             EditorCase { "VST3", "1.0", 840, 660 },
                                             EditorCase { "VST3", "1.5", 1260, 990 }),
                          [] (const auto& info) { return info.param.pictureName(); });
