# The texts the player reads, for translators. Needs Qt's lupdate (Debian: qt6-l10n-tools).
#   ts-template: writes a template (Qt TS) of every text: the screens' qsTr texts and the game
#                code's texts (context "Core", platform/Texts.h).
#   ts-update:   brings the shipped languages (app/translations) up to the current texts; new
#                texts come in unfinished, for a translator to fill.
# The test translations_complete fails while a shipped language misses a text.
find_program(LUDO_LUPDATE NAMES lupdate lupdate-qt6 HINTS /usr/lib/qt6/bin /usr/lib/qt6/libexec)
set(LUDO_TS_TEMPLATE "${CMAKE_BINARY_DIR}/translations/ludo-zarnico.ts"
    CACHE FILEPATH "Where the ts-template target writes the translation template")
# translatable() marks the game code's constants, as QT_TRANSLATE_NOOP would.
set(LUDO_LUPDATE_ARGS -silent -no-obsolete -tr-function-alias QT_TRANSLATE_NOOP+=translatable
    "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/app/qml" "${PROJECT_SOURCE_DIR}/app/engine")
set(LUDO_SHIPPED_TS "${PROJECT_SOURCE_DIR}/app/translations/ludo-zarnico_de.ts"
    "${PROJECT_SOURCE_DIR}/app/translations/ludo-zarnico_fr.ts")
if(LUDO_LUPDATE)
  add_custom_target(ts-template
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/translations"
    COMMAND "${LUDO_LUPDATE}" ${LUDO_LUPDATE_ARGS} -locations relative -ts "${LUDO_TS_TEMPLATE}"
    COMMENT "Writing the translation template ${LUDO_TS_TEMPLATE}"
    VERBATIM)
  add_custom_target(ts-update
    COMMAND "${LUDO_LUPDATE}" ${LUDO_LUPDATE_ARGS} -locations none -source-language en
            -ts ${LUDO_SHIPPED_TS}
    COMMENT "Bringing app/translations up to the current texts"
    VERBATIM)
endif()
