/*
 * Builds the two shop lists by copying a hidden template row once per pack when the component
 * starts. Both classes make their rows through addRow, then hand the row and its index to the
 * filler, or write a plain translated text when there is none.
 */
#include "match/ShopRows.h"

#include <string>

#include "platform/App.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {
platform::UiObject& addRow(platform::Engine& engine, platform::UiObject& rowTemplate,
                           platform::UiObject& list, int index) {
    platform::UiObject* row = engine.instantiate(rowTemplate, list, "row" + std::to_string(index));
    // The template was hidden by the constructor, so its copy is switched on explicitly.
    row->setActive(true);
    row->setScale({1, 1});
    return *row;
}
}  // namespace

AddChatBubbles::AddChatBubbles(platform::App& app, platform::UiObject& object, ShopRowFiller filler)
    : Component(app, object),
      rowTemplate(wire("rowTemplate")),
      list(wire("list")),
      fillData(std::move(filler)) {
    rowTemplate.setActive(false);
}

void AddChatBubbles::Start() {
    for (std::size_t i = 0; i < StaticStrings::chatNames.size(); ++i) {
        platform::UiObject& row = addRow(engine(), rowTemplate, list, static_cast<int>(i));
        // With a filler, the row's content is left entirely to it.
        if (fillData) {
            fillData(row, static_cast<int>(i));
        } else {
            row.setText(translate("Core", StaticStrings::chatNames[i]));
        }
    }
}

AddEmojiBubbles::AddEmojiBubbles(platform::App& app, platform::UiObject& object,
                                 ShopRowFiller filler)
    : Component(app, object),
      rowTemplate(wire("rowTemplate")),
      list(wire("list")),
      fillData(std::move(filler)) {
    rowTemplate.setActive(false);
}

void AddEmojiBubbles::Start() {
    // Used when the persistent picture container is not found.
    int packs = 6;
    if (auto* pictures = app().findPersistentAs<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName))) {
        packs = pictures->packsCount;
    }
    // One row fewer than there are packs: with 6, i runs from 0 to 4 and the texts from "Emoji
    // pack 1" to "Emoji pack 5". With one pack or none, no row is made.
    for (int i = 0; i <= packs - 2; ++i) {
        platform::UiObject& row = addRow(engine(), rowTemplate, list, i);
        if (fillData) {
            fillData(row, i);
        } else {
            row.setText(platform::fillPlaceholders(translate("Core", "Emoji pack %1"),
                                                   {std::to_string(i + 1)}));
        }
    }
}

}  // namespace ludo
