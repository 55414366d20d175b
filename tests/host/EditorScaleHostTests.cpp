// The editor's size as hosts see it, through JUCE's hosting of the built VST 2 and VST3 binaries:
// the UI scale stored in the preferences must survive the host's own scale factor, which the
// plug-in wrappers set on the editor right after creating it, and a scale chosen from the CONFIG
// menu must resize the host's window. The window's pictures at each scale are kept for a
// reviewer, and for the Windows build's editors to be compared with (SAROVIN_EDITOR_PICTURES).

#include "HostDisplay.h"
#include "HostedPlugin.h"
#include "MessagePump.h"
#include "helpers/ImageChecks.h"
#include "helpers/TestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <map>
#include <optional>
#include <set>

namespace
{
using testing_helpers::FormatCase;

juce::File preferencesFile()
{
    return testing_helpers::ScopedUserFolders::applicationData().getChildFile ("Corvalis_Omber/Sarovin.prefs");
}

/** What a host shows: the hosted editor on the desktop, with the plug-in's own window in it. */
struct ShownEditor
{
    explicit ShownEditor (juce::AudioPluginInstance& instance) : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~ShownEditor()
    {
        if (editor == nullptr)
            return;

        // JUCE's host answers each resize of the plug-in's window with a message to the window
        // (XEmbedComponent posts one per ConfigureNotify); they must all arrive before it goes.
        editor->setVisible (false);
        editor->removeFromDesktop();
        testing_helpers::pumpMessages (20);
        testing_helpers::deliverPendingMessages();
        editor.reset();
        testing_helpers::deliverPendingMessages();
    }

    /** The window's size once the plug-in has reported it, or what it shows after a generous
        wait (the plug-in resizes its window through the host's event loop). */
    juce::Rectangle<int> settledSize (juce::Rectangle<int> expected) const
    {
        for (int round = 0; round < 500 && editor->getLocalBounds() != expected; ++round)
            testing_helpers::pumpMessages (20);

        testing_helpers::pumpMessages (50); // and no later resize undoes it
        return editor->getLocalBounds();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** The X server's pointer, moved and clicked as a hand would (XTest): the plug-in's controls and
    menus live in the plug-in's own copy of JUCE, out of the host's reach. */
class Pointer
{
public:
    Pointer() : display (XOpenDisplay (nullptr)) {}
    ~Pointer()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isAvailable() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    void moveTo (juce::Point<int> p)
    {
        XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
        XFlush (display);
        testing_helpers::pumpMessages (100);
    }

    void clickAt (juce::Point<int> p)
    {
        moveTo (p);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XFlush (display);
        testing_helpers::pumpMessages (50);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XFlush (display);
        testing_helpers::pumpMessages (100);
    }

    /** The shown top-level windows on the screen (menus open as top-level windows). */
    std::map<Window, juce::Rectangle<int>> shownWindows() const
    {
        std::map<Window, juce::Rectangle<int>> shown;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return shown;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes a;
            if (XGetWindowAttributes (display, children[i], &a) != 0 && a.map_state == IsViewable)
                shown[children[i]] = { a.x, a.y, a.width, a.height };
        }

        XFree (children);
        return shown;
    }

    /** The window that appears, within a generous wait, beside those shown before. */
    std::optional<juce::Rectangle<int>> newWindow (const std::map<Window, juce::Rectangle<int>>& before) const
    {
        for (int round = 0; round < 250; ++round)
        {
            for (auto& [window, area] : shownWindows())
                if (before.count (window) == 0)
                    return area;

            testing_helpers::pumpMessages (20);
        }
        return std::nullopt;
    }

private:
    Display* display;
};

/** What the X server shows in the area of the screen, read back from the root window. */
juce::Image screenPicture (juce::Rectangle<int> area)
{
    juce::Image picture;
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return picture;

    XSync (display, False);
    if (XImage* shown = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                   (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
    {
        if (shown->red_mask == 0xff0000 && shown->green_mask == 0xff00 && shown->blue_mask == 0xff)
        {
            picture = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint32) XGetPixel (shown, x, y) | 0xff000000));
        }
        XDestroyImage (shown);
    }

    XCloseDisplay (display);
    return picture;
}

class EditorScaleInHost : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display (the test command runs under xvfb-run)";

        testing_helpers::installHostXErrorHandler();
        plugin = std::make_unique<testing_helpers::HostedPlugin> (GetParam());
        ASSERT_NE (plugin->getDescription(), nullptr);
    }

    void TearDown() override
    {
        // Instances store their scale when they go; later tests start from no preferences.
        preferencesFile().deleteFile();
    }

    /** An instance that finds the scale stored by an earlier session. */
    std::unique_ptr<juce::AudioPluginInstance> instantiateWithStoredScale (const char* scale)
    {
        preferencesFile().deleteFile();
        juce::PropertiesFile file (preferencesFile(), {});
        file.setValue ("UI_Scale", scale);
        file.saveIfNeeded();
        return plugin->instantiate (44100.0, 256);
    }

    std::unique_ptr<testing_helpers::HostedPlugin> plugin;
};
} // namespace

TEST_P (EditorScaleInHost, StoredScaleSizesTheWindowAtEveryOpening)
{
    auto instance = instantiateWithStoredScale ("1.5");
    ASSERT_NE (instance, nullptr);

    const juce::Rectangle<int> scaled { 1260, 990 };
    for (int opening = 0; opening < 2; ++opening)
    {
        ShownEditor shown (*instance);
        ASSERT_NE (shown.editor, nullptr);
        EXPECT_EQ (shown.settledSize (scaled).toString(), scaled.toString()) << "opening " << opening;
    }
}

TEST_P (EditorScaleInHost, ScaleChosenFromTheConfigMenuResizesTheWindow)
{
    Pointer pointer;
    if (! pointer.isAvailable())
        GTEST_SKIP() << "needs the X server's XTest extension";

    auto instance = instantiateWithStoredScale ("1.5");
    ASSERT_NE (instance, nullptr);
    constexpr float scale = 1.5f;
    const juce::Rectangle<int> larger { 1470, 1155 }; // 840 x 660 at 175 %

    {
        ShownEditor shown (*instance);
        ASSERT_NE (shown.editor, nullptr);
        ASSERT_EQ (shown.settledSize ({ 1260, 990 }).toString(), "0 0 1260 990");

        // CONFIG sits at (5, 7, 50, 21) on the canvas; its menu lists UNDO, REDO, UI SCALE..., and
        // UI SCALE's submenu +10%, +25%, ..., 16-pixel items inside a 2-pixel border.
        const auto origin = shown.editor->getScreenPosition();
        const auto onCanvas = [&] (float x, float y) {
            return origin + (juce::Point<float> (x, y) * scale).roundToInt();
        };
        const auto inMenu = [] (juce::Rectangle<int> menu, int item) {
            return menu.getPosition()
                   + (juce::Point<float> (30.0f, 2.0f + 16.0f * (float) item + 8.0f) * scale).roundToInt();
        };

        auto before = pointer.shownWindows();
        pointer.clickAt (onCanvas (30.0f, 17.0f));
        const auto menu = pointer.newWindow (before);
        ASSERT_TRUE (menu.has_value()) << "no CONFIG menu";

        before = pointer.shownWindows();
        pointer.moveTo (inMenu (*menu, 2));
        const auto scaleMenu = pointer.newWindow (before);
        ASSERT_TRUE (scaleMenu.has_value()) << "no UI SCALE submenu";

        pointer.moveTo (inMenu (*scaleMenu, 0)); // entered as a hand would, over its first item
        pointer.clickAt (inMenu (*scaleMenu, 1));
        EXPECT_EQ (shown.settledSize (larger).toString(), larger.toString());
    }

    ShownEditor reopened (*instance);
    ASSERT_NE (reopened.editor, nullptr);
    EXPECT_EQ (reopened.settledSize (larger).toString(), larger.toString());
}

TEST_P (EditorScaleInHost, HostScaleFactorMultipliesTheStoredScale)
{
    if (! GetParam().is ("VST3"))
        GTEST_SKIP() << "JUCE 7's VST 2 host resizes a window for its scale factor only on Windows";

    auto instance = instantiateWithStoredScale ("1.25");
    ASSERT_NE (instance, nullptr);

    ShownEditor shown (*instance);
    ASSERT_NE (shown.editor, nullptr);
    EXPECT_EQ (shown.settledSize ({ 1050, 825 }).toString(), "0 0 1050 825");

    // JUCE's VST3 host hands the factor to the plug-in's view, which reports its size in
    // physical pixels; the hosted window takes that size.
    shown.editor->setScaleFactor (2.0f);
    EXPECT_EQ (shown.settledSize ({ 2100, 1650 }).toString(), "0 0 2100 1650");
}

TEST_P (EditorScaleInHost, WindowShowsTheEditorAtTheStoredScale)
{
    struct Case
    {
        const char* scale;
        int percent;
        juce::Rectangle<int> size;
    };
    const Case cases[] = { { "1.0", 100, { 840, 660 } }, { "1.5", 150, { 1260, 990 } } };

    // Kept beside the other editor pictures, or where the Windows editors' test reads them.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("SAROVIN_EDITOR_PICTURES", "editor-images");

    for (auto& c : cases)
    {
        auto instance = instantiateWithStoredScale (c.scale);
        ASSERT_NE (instance, nullptr);

        ShownEditor shown (*instance);
        ASSERT_NE (shown.editor, nullptr);
        ASSERT_EQ (shown.settledSize (c.size).toString(), c.size.toString()) << c.scale;
        testing_helpers::pumpMessages (1500); // the editor's timers fill in its texts and displays

        const auto picture = screenPicture (shown.editor->getScreenBounds());
        ASSERT_TRUE (picture.isValid()) << "the X server's picture of the window, at " << c.scale;

        // The painted editor, not an empty window: its panels, texts and knobs in many colours.
        std::set<juce::uint32> colours;
        for (int y = 0; y < picture.getHeight(); y += 3)
            for (int x = 0; x < picture.getWidth(); x += 3)
                colours.insert (picture.getPixelAt (x, y).getARGB());
        EXPECT_GT (colours.size(), 200u) << c.scale;

        testing_helpers::saveImage (picture, folder,
                                    juce::String (GetParam().formatName) + "_" + juce::String (c.percent));
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, EditorScaleInHost,
                          ::testing::Values (testing_helpers::vstBinary(), testing_helpers::vst3Binary()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });
