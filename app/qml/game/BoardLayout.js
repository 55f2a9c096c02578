// The classic cross board, in one place: a 15 x 15 grid, a loop of 52 squares travelled
// clockwise, and for each of the four positions (0 bottom-left, 1 top-left, 2 top-right,
// 3 bottom-right) a start square, a star square 8 squares on, 5 home-stretch squares and home.
.pragma library

var cell = 24
var size = 15 * cell

// One quarter of the loop; the others are this one turned by 90 degrees.
var quarter = [[6, 14], [6, 13], [6, 12], [6, 11], [6, 10], [6, 9],
               [5, 8], [4, 8], [3, 8], [2, 8], [1, 8], [0, 8], [0, 7]]

// Turns a cell (column, row) clockwise by a quarter, `times` times, about the board's centre.
function turn(c, times) {
    var x = c[0], y = c[1]
    for (var i = 0; i < ((times % 4) + 4) % 4; ++i) {
        var t = x
        x = 14 - y
        y = t
    }
    return [x, y]
}

function loopCell(g) {
    g = ((g % 52) + 52) % 52
    return turn(quarter[g % 13], Math.floor(g / 13))
}

function startIndex(position) { return 13 * position + 1 }
function starIndex(position) { return 13 * position + 9 }
function isProtectedLoop(g) { return g % 13 === 1 || g % 13 === 9 }

// Home stretch k = 0..4 and home (k = 5) of a position.
function homeCell(position, k) {
    var c = k < 5 ? [7, 13 - k] : [7, 8.1]
    return turnPoint(c, position)
}

function turnPoint(c, times) {
    var x = c[0], y = c[1]
    for (var i = 0; i < times; ++i) {
        var t = x
        x = 14 - y
        y = t
    }
    return [x, y]
}

// The four base spots of a position.
function baseCell(position, j) {
    var spots = [[1.4, 10.4], [3.6, 10.4], [1.4, 12.6], [3.6, 12.6]]
    return turnPoint(spots[j], position)
}

// Centre of a cell in board units.
function px(c) { return [(c[0] + 0.5) * cell, (c[1] + 0.5) * cell] }

// Base quadrant corner (top-left cell) of a position.
function baseOrigin(position) {
    return [[0, 9], [0, 0], [9, 0], [9, 9]][position]
}
