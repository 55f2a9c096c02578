# Optional: `cmake --build <dir> --target ts-template` writes a translation template (Qt TS) of
# every text the player reads: the screens' qsTr texts and the game code's texts (context
# "Core", platform/Texts.h). Only when Qt's lupdate is installed (Debian: qt6-l10n-tools); no
# build or test needs it.
find_program(LUDO_LUPDATE NAMES lupdate lupdate-qt6 HINTS /usr/lib/qt6/bin /usr/lib/qt6/libexec)
set(LUDO_TS_TEMPLATE "${CMAKE_BINARY_DIR}/translations/ludo-zarnico.ts"
    CACHE FILEPATH "Where the ts-template target writes the translation template")
if(LUDO_LUPDATE)
  add_custom_target(ts-template
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/translations"
    # translatable() marks the game code's constants, as QT_TRANSLATE_NOOP would.
    COMMAND "${LUDO_LUPDATE}" -silent -no-obsolete -locations relative
            -tr-function-alias QT_TRANSLATE_NOOP+=translatable
            "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/app/qml"
            -ts "${LUDO_TS_TEMPLATE}"
    COMMENT "Writing the translation template ${LUDO_TS_TEMPLATE}"
    VERBATIM)
endif()
