#pragma once
// The board's layout for the screen: where each square and base spot is, which squares are
// protected and whose colour they carry, in the board's own units. QML draws the board from
// this, so the picture and the rules' squares always agree.

#include <QObject>
#include <QPointF>
#include <QVariantList>

namespace ludo::app {

class BoardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double cell READ cell CONSTANT)
    Q_PROPERTY(double size READ size CONSTANT)
    Q_PROPERTY(int squareCount READ squareCount CONSTANT)
    Q_PROPERTY(int loopSquares READ loopSquares CONSTANT)
    // The squares drawn as cells: the loop, then each position's home stretch; the four homes
    // lie in the centre's triangles.
    Q_PROPERTY(QVariantList cellSquares READ cellSquares CONSTANT)

public:
    explicit BoardModel(QObject* parent = nullptr) : QObject(parent) {}

    double cell() const;
    double size() const { return 15 * cell(); }
    int squareCount() const;
    int loopSquares() const;
    QVariantList cellSquares() const;

    // Centre of square `id` (loop squares 0..51 in walking order, then 6 per board position:
    // five home-stretch squares and home).
    Q_INVOKABLE QPointF squarePosition(int id) const;
    Q_INVOKABLE bool isProtected(int id) const;
    Q_INVOKABLE bool isStart(int id) const;
    Q_INVOKABLE bool isStar(int id) const;
    // The board position whose colour the square carries (its start square or home stretch);
    // -1 for a plain square.
    Q_INVOKABLE int ownerOf(int id) const;
    Q_INVOKABLE QPointF baseSpot(int position, int pawn) const;
    // Centre of a position's base.
    Q_INVOKABLE QPointF baseCentre(int position) const;
};

}  // namespace ludo::app
