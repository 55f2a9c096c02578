import QtQuick
import QtTest
import "../../../app/qml/controls"

// Items under test stand beside the TestCase: a TestCase is invisible and takes no presses.
Item {
    id: root
    width: 360
    height: 640

    ZButton { id: button; x: 10; y: 10; width: 100; height: 40; text: "Press" }
    ZToggle { id: toggle; x: 10; y: 60; width: 160; height: 30; text: "Sound" }
    ZInput { id: input; x: 10; y: 100; width: 200; height: 36 }
    ZText { id: label; x: 10; y: 150; width: 80; height: 20; text: "A very long label indeed" }
    ZText { id: amount; x: 100; y: 150; width: 36; height: 28; coinAmount: true }
    ZImage { id: image; x: 10; y: 180; width: 48; height: 48 }
    ZRadial { id: ring; x: 70; y: 180; width: 48; height: 48 }
    ZList { id: list; x: 10; y: 240; width: 120; height: 120 }
    ZPanel { id: panel; x: 200; y: 240; width: 50; height: 50 }
    Component { id: row; Rectangle { width: 50; height: 30 } }

    SignalSpy { id: buttonClicks; target: button; signalName: "clicked" }
    SignalSpy { id: toggleClicks; target: toggle; signalName: "clicked" }

    TestCase {
        name: "Controls"
        when: windowShown

        // A QML warning or error while a test runs (a TypeError, a binding loop) fails it.
        function init() { failOnWarning(/.?/) }

        function test_coinAmountsAreShortenedButNamedInFull_data() {
            return [
                { tag: "small", value: "9999", shown: "9999" },
                { tag: "fifteen thousand", value: "15000", shown: "15k" },
                { tag: "never rounded up", value: "12599", shown: "12.5k" },
                { tag: "hundreds of thousands", value: "999999", shown: "999k" },
                { tag: "millions", value: "3000000", shown: "3M" },
                { tag: "a large prize", value: "300000000", shown: "300M" },
                { tag: "billions", value: "1500000000", shown: "1.5B" },
                { tag: "a loss", value: "-25000", shown: "-25k" },
                { tag: "a gain keeps its sign", value: "+15000", shown: "+15k" },
                { tag: "not a number", value: "Room 7", shown: "Room 7" },
            ]
        }
        function test_coinAmountsAreShortenedButNamedInFull(data) {
            amount.text = data.value
            compare(amount.shownText, data.shown)
            compare(amount.Accessible.name, data.value)
        }

        function test_buttonTakesPressesOnlyWhileInteractable() {
            buttonClicks.clear()
            mouseClick(button)
            compare(buttonClicks.count, 1)
            button.interactable = false
            mouseClick(button)
            compare(buttonClicks.count, 1)
            button.interactable = true
            button.active = false
            verify(!button.visible)
            button.active = true
        }

        function test_toggleFlipsAndReports() {
            toggleClicks.clear()
            verify(!toggle.checked)
            mouseClick(toggle)
            verify(toggle.checked)
            compare(toggleClicks.count, 1)
            mouseClick(toggle)
            verify(!toggle.checked)
        }

        function test_inputFollowsTypingAndCanBeSet() {
            mouseClick(input)
            keyClick(Qt.Key_H)
            keyClick(Qt.Key_I)
            compare(input.text, "hi")
            input.text = "replaced"
            compare(input.text, "replaced")
            input.interactable = false
            keyClick(Qt.Key_X)
            compare(input.text, "replaced")
        }

        function test_textShrinksToFit() {
            var shown = label.children[0]
            verify(shown.paintedWidth <= label.width + 1)
            compare(shown.text, label.text)
        }

        function test_imageShowsAssetsAndEmoji() {
            image.picture = "dice:3"
            var picture = image.children[0]
            tryCompare(picture, "status", Image.Ready)
            compare(picture.source.toString(), "qrc:/pictures/dice_3.svg")
            image.picture = "emoji:0"
            verify(!picture.visible)
            verify(image.children[1].visible)
            compare(image.children[1].text, "\u{1F600}")
        }

        function test_radialTurnsRedInTheLastQuarter() {
            ring.fill = 0.8
            verify(Qt.colorEqual(ring.tint, "#7CFC00"))
            ring.fill = 0.2
            verify(Qt.colorEqual(ring.tint, "#ff4d4d"))
        }

        function test_listLaysOutRowsPutIntoItsContainer() {
            var a = row.createObject(list.container)
            var b = row.createObject(list.container)
            var c = row.createObject(list.container)
            waitForRendering(list)
            verify(b.x > a.x)
            verify(c.y > a.y)  // wraps to the next line
        }

        function test_panelScalesAboutItsCentre() {
            panel.scaleX = 0.5
            var p = panel.mapToItem(root, 0, 0)
            compare(p.x, 200 + 12.5)
            panel.scaleX = 1
        }
    }
}
