// The board's geometry for drawing, the same numbers as the rules' layout data (board/
// BoardLayout): 15 x 15 cells of 40 units, cells as (row, column). Square ids 0..51 are the
// loop in walking order (clockwise), loop square 13 p the start square of board position p;
// 52 + 6 p + j (j = 0..5) are position p's home stretch and home. Board position 0's base is
// the top-left one; the others follow clockwise.
.pragma library

var cell = 40
var size = 15 * cell
var squareCount = 52 + 4 * 6

var firstSide = [[6, 1], [6, 2], [6, 3], [6, 4], [6, 5], [5, 6], [4, 6], [3, 6], [2, 6],
                 [1, 6], [0, 6], [0, 7], [0, 8]]
var firstHome = [[7, 1], [7, 2], [7, 3], [7, 4], [7, 5], [7, 6]]
var firstBase = [[1.5, 1.5], [1.5, 3.5], [3.5, 1.5], [3.5, 3.5]]

// A cell turned clockwise about the board's centre by `quarters` quarter turns.
function turn(c, quarters) {
    var row = c[0], col = c[1]
    for (var i = 0; i < quarters; ++i) {
        var r = col
        col = 14 - row
        row = r
    }
    return [row, col]
}

function squareCell(id) {
    if (id < 52)
        return turn(firstSide[id % 13], Math.floor(id / 13))
    var local = id - 52
    return turn(firstHome[local % 6], Math.floor(local / 6))
}

function isProtected(id) {
    if (id < 52)
        return id % 13 === 0 || id % 13 === 8
    return (id - 52) % 6 === 5
}

function isStart(id) { return id < 52 && id % 13 === 0 }
function isStar(id) { return id < 52 && id % 13 === 8 }
// The board position a square is coloured for: its start square or home stretch; -1 if none.
function ownerOf(id) {
    if (isStart(id))
        return id / 13
    if (id >= 52)
        return Math.floor((id - 52) / 6)
    return -1
}

// Centre of a cell in board units, as [x, y].
function position(c) { return [(c[1] + 0.5) * cell, (c[0] + 0.5) * cell] }
function squarePosition(id) { return position(squareCell(id)) }
function baseSpot(p, j) { return position(turn(firstBase[j], p)) }
// Centre of a base's 6 x 6 quadrant.
function baseCentre(p) { return position(turn([2.5, 2.5], p)) }
