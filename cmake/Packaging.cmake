# The Debian package: the plug-ins where Debian's own plug-in packages put them, the Standalone
# program and the renderer in /usr/bin, the factory presets in /usr/share/sarovin/presets (which
# the plug-in copies into the user's presets folder at its first start). The paths below are
# relative to CPack's install prefix, /usr for the DEB generator.

install(TARGETS Sarovin_VST LIBRARY DESTINATION lib/lxvst)

get_target_property(sarovinVst3Bundle Sarovin_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
install(DIRECTORY "${sarovinVst3Bundle}" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)

get_target_property(sarovinLv2Bundle Sarovin_LV2 JUCE_PLUGIN_ARTEFACT_FILE)
install(DIRECTORY "${sarovinLv2Bundle}" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)

install(TARGETS Sarovin_Standalone sarovin-render RUNTIME DESTINATION bin)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/presets/" DESTINATION share/sarovin/presets
        FILES_MATCHING PATTERN "*.svp")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sarovin)
set(CPACK_PACKAGE_VENDOR "Corvalis Omber")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stereo pitch, delay and filter effect (VST 2.4, VST3, LV2, Standalone)")
set(CPACK_PACKAGE_DESCRIPTION
    "Sarovin runs its input through three effect chains (pitch shifter, delay, gain, pan), in \
parallel or in series, then through a saturating state-variable filter, with four LFOs and three \
macros driving it through a modulation matrix. The package holds the VST 2.4, VST3 and LV2 \
plug-ins, the Standalone program, the command-line renderer sarovin-render and the factory presets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Corvalis Omber <support@corvalis-omber.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://corvalis-omber.com")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
