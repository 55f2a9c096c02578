// What a dialog over the screen does with the keyboard: Tab and Shift+Tab go round the dialog's
// own controls only, never to the screen below it.
import QtQuick

ZPanel {
    id: modal
    function holds(item) {
        for (var at = item; at; at = at.parent) {
            if (at === modal) {
                return true
            }
        }
        return false
    }
    function cycleFocus(forward) {
        var at = modal.Window.activeFocusItem
        var next = at ? at.nextItemInFocusChain(forward) : null
        for (var guard = 0; next && !modal.holds(next) && guard < 500; ++guard) {
            next = next.nextItemInFocusChain(forward)
        }
        if (next && modal.holds(next)) {
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        }
    }
    Keys.onTabPressed: (event) => { modal.cycleFocus(true); event.accepted = true }
    Keys.onBacktabPressed: (event) => { modal.cycleFocus(false); event.accepted = true }
}
