#pragma once
// Picks Qt Quick's renderer before the window exists.

#include <QString>

namespace ludo::app {

// When nobody chose a renderer (QT_QUICK_BACKEND, QSG_RHI_BACKEND) and OpenGL is a software
// rasteriser (llvmpipe, softpipe: virtual machines, Xvfb), the software renderer is used
// instead: it repaints only what changed, where the rasteriser repaints every frame in full,
// and it needs a fraction of the memory. The question is asked of a child process (`program
// --print-gl-renderer`), so the OpenGL driver is never loaded into the game for nothing.
// Returns a line for the log.
QString chooseRenderer(const QString& program);
// What the child prints: the OpenGL renderer's name, empty when there is no OpenGL.
QString openGlRenderer();

}  // namespace ludo::app
