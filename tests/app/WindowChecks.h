#pragma once
// What a player meets on a screen of the window, checked on the live items: every control the
// keyboard should reach is reached by Tab and has a name for screen readers, and no text is cut,
// spills out of its box, is too small to read or lies over another text or a foreign button.
// Texts are read through their QML properties (Text has no public C++ class).

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <set>
#include <vector>

namespace ludo::app::test {

// The smallest letters we accept, in the phone-sized stage's units (the window scales them).
constexpr qreal kSmallestFontPx = 10;

inline bool isText(const QQuickItem* item) {
    return qstrcmp(item->metaObject()->className(), "QQuickText") == 0;
}

inline QString describe(const QQuickItem* item) {
    QStringList names;
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
        if (!at->objectName().isEmpty()) {
            names.prepend(at->objectName());
        }
    }
    QString what = names.join(QLatin1Char('/'));
    if (isText(item)) {
        what += QStringLiteral(" \"%1\"").arg(item->property("text").toString().left(40));
    }
    return what;
}

// What Accessible.name says; the attached object is a child of the item it is attached to.
inline QString accessibleName(const QQuickItem* item) {
    for (const QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            return child->property("name").toString();
        }
    }
    return {};
}

inline bool shown(const QQuickItem* item) {
    return item->isVisible() && item->opacity() > 0.01;
}

// Visible, enabled items that take the focus from Tab.
inline void collectControls(QQuickItem* at, std::vector<QQuickItem*>& out) {
    if (!shown(at) || !at->isEnabled()) {
        return;
    }
    if (at->activeFocusOnTab()) {
        out.push_back(at);
    }
    for (QQuickItem* child : at->childItems()) {
        collectControls(child, out);
    }
}

inline std::vector<QQuickItem*> controlsIn(QQuickItem* root) {
    std::vector<QQuickItem*> found;
    collectControls(root, found);
    return found;
}

// A control's name: its own, or (a field's inner text input) its field's.
inline QString nameOfControl(const QQuickItem* control) {
    for (const QQuickItem* at = control; at != nullptr; at = at->parentItem()) {
        const QString name = accessibleName(at);
        if (!name.trimmed().isEmpty()) {
            return name;
        }
        if (at != control && !at->objectName().isEmpty()) {
            break;
        }
    }
    return {};
}

// Faults of the keyboard on the screen under `root`: controls without a name, and controls Tab
// never reaches from wherever the focus is now.
inline QStringList keyboardFaults(QQuickWindow& window, QQuickItem* root) {
    QStringList faults;
    const std::vector<QQuickItem*> controls = controlsIn(root);
    if (controls.empty()) {
        faults << QStringLiteral("no control takes the keyboard");
        return faults;
    }
    std::set<QQuickItem*> reached;
    const int presses = static_cast<int>(controls.size()) * 2 + 6;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(&window, Qt::Key_Tab);
        if (QQuickItem* focused = window.activeFocusItem()) {
            reached.insert(focused);
        }
    }
    for (QQuickItem* control : controls) {
        if (nameOfControl(control).isEmpty()) {
            faults << QStringLiteral("no accessible name: ") + describe(control);
        }
        if (reached.count(control) == 0) {
            faults << QStringLiteral("Tab never reaches: ") + describe(control);
        }
    }
    return faults;
}

inline QRectF sceneBox(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The part of the stage where `item` can be seen: clipping ancestors cut it.
inline QRectF seenArea(const QQuickItem* item, const QRectF& stage) {
    QRectF area = stage;
    for (const QQuickItem* at = item->parentItem(); at != nullptr; at = at->parentItem()) {
        if (at->clip()) {
            area &= sceneBox(at);
        }
    }
    return area;
}

// Where a text's letters are drawn, in window coordinates.
inline QRectF paintedRect(const QQuickItem* text) {
    constexpr int kAlignRight = 0x2;
    constexpr int kAlignHCenter = 0x4;
    constexpr int kAlignBottom = 0x40;
    constexpr int kAlignVCenter = 0x80;
    const qreal w = std::min(text->property("contentWidth").toReal(), text->width());
    const qreal h = std::min(text->property("contentHeight").toReal(), text->height());
    const int hAlign = text->property("effectiveHorizontalAlignment").toInt();
    const int vAlign = text->property("verticalAlignment").toInt();
    const qreal x = hAlign == kAlignHCenter ? (text->width() - w) / 2
                    : hAlign == kAlignRight ? text->width() - w
                                            : 0;
    const qreal y = vAlign == kAlignVCenter  ? (text->height() - h) / 2
                    : vAlign == kAlignBottom ? text->height() - h
                                             : 0;
    return text->mapRectToScene(QRectF(x, y, w, h));
}

// The button (one of our controls with an accessible name of its own) an item belongs to.
inline const QQuickItem* buttonOf(const QQuickItem* item) {
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
        if (at->property("accessibleName").isValid()) {
            return at;
        }
    }
    return nullptr;
}

inline void collectTexts(QQuickItem* at, const QRectF& stage, std::vector<QQuickItem*>& texts,
                         std::vector<QQuickItem*>& buttons) {
    if (!shown(at)) {
        return;
    }
    if (at->property("accessibleName").isValid() && at->width() > 0 &&
        seenArea(at, stage).intersects(sceneBox(at))) {
        buttons.push_back(at);
    }
    if (isText(at) && !at->property("text").toString().trimmed().isEmpty() &&
        seenArea(at, stage).intersects(sceneBox(at))) {
        texts.push_back(at);
    }
    for (QQuickItem* child : at->childItems()) {
        collectTexts(child, stage, texts, buttons);
    }
}

inline QStringList textFaults(const QQuickItem* text, const QRectF& stage) {
    constexpr int kNoWrap = 0;
    constexpr int kFixedSize = 0;
    QStringList faults;
    const QString what = describe(text);
    if (text->property("truncated").toBool()) {
        faults << QStringLiteral("cut: ") + what;
    }
    const qreal contentWidth = text->property("contentWidth").toReal();
    const qreal contentHeight = text->property("contentHeight").toReal();
    const bool oneLine = text->property("wrapMode").toInt() == kNoWrap;
    if ((oneLine && contentWidth > text->width() + 1) || contentHeight > text->height() + 1) {
        faults << QStringLiteral("spills out of its box: ") + what;
    }
    // A fitted text's letters are as tall as its lines allow.
    const int lines = std::max(1, text->property("lineCount").toInt());
    const qreal size = text->property("fontSizeMode").toInt() == kFixedSize
                           ? text->property("font").value<QFont>().pixelSize()
                           : contentHeight / lines / 1.17;
    if (size < kSmallestFontPx - 0.5) {
        faults << QStringLiteral("too small (%1 px): ").arg(size, 0, 'f', 1) + what;
    }
    // (a scrolled list may show a row in part: that is how it tells there is more)
    if (!stage.adjusted(-1, -1, 1, 1).contains(paintedRect(text))) {
        faults << QStringLiteral("partly out of sight: ") + what;
    }
    return faults;
}

// Layout faults of the screen under `root`, drawn in the window rectangle `stage` (the
// phone-sized stage as scaled into the window).
inline QStringList layoutFaults(QQuickItem* root, const QRectF& stage) {
    std::vector<QQuickItem*> texts;
    std::vector<QQuickItem*> buttons;
    collectTexts(root, stage, texts, buttons);
    QStringList faults;
    const qreal slack = 2 * stage.width() / 360;  // edges that touch are no overlap
    for (std::size_t i = 0; i < texts.size(); ++i) {
        faults << textFaults(texts[i], stage);
        const QRectF a = paintedRect(texts[i]).adjusted(slack, slack, -slack, -slack);
        const QQuickItem* own = buttonOf(texts[i]);
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (own != nullptr && own == buttonOf(texts[j])) {
                continue;  // a button's own label and glyph
            }
            if (a.intersects(paintedRect(texts[j]))) {
                faults << QStringLiteral("overlap: %1 and %2")
                              .arg(describe(texts[i]), describe(texts[j]));
            }
        }
        for (const QQuickItem* button : buttons) {
            if (own == button || buttonOf(button->parentItem()) == own) {
                continue;
            }
            if (a.intersects(sceneBox(button))) {
                faults << QStringLiteral("under a button: %1 and %2")
                              .arg(describe(texts[i]), describe(button));
            }
        }
    }
    return faults;
}

}  // namespace ludo::app::test
