/*
 * Decides between OpenGL and Qt Quick's software renderer. chooseRenderer runs the given program
 * with a probe flag and reads one name from its output; openGlRenderer is what finds such a name.
 * An empty name stands for every kind of failure and leads to software.
 */
#include "RendererChoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace ludo::app {

QString openGlRenderer() {
    QOpenGLContext context;
    if (!context.create()) {
        return {};
    }
    QOffscreenSurface surface;
    // The surface takes the context's own format, because makeCurrent needs the two to be
    // compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        return {};
    }
    // The string belongs to the driver, so it is copied into a QString while the context is still
    // current.
    const auto* name = context.functions()->glGetString(GL_RENDERER);
    QString renderer =
        name != nullptr ? QString::fromLatin1(reinterpret_cast<const char*>(name)) : QString{};
    context.doneCurrent();
    return renderer;
}

namespace {

QString askChild(const QString& program) {
    QProcess child;
    // Keeps warnings on the child's error output out of the name.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, {QStringLiteral("--print-gl-renderer")});
    // A child that fails to start also ends up here. After the kill, the second wait lets it end
    // before QProcess is destroyed.
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

}  // namespace

QString chooseRenderer(const QString& program) {
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") ||
        !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND")) {
        return QStringLiteral("Renderer: as set in the environment");
    }
    const QString renderer = askChild(program);
    const bool rasteriser = renderer.isEmpty() ||
                            renderer.contains(QLatin1StringView("llvmpipe")) ||
                            renderer.contains(QLatin1StringView("softpipe")) ||
                            renderer.contains(QLatin1StringView("SwiftShader"));
    if (rasteriser) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return QStringLiteral("Renderer: software (OpenGL is \"%1\")")
            .arg(renderer.isEmpty() ? QStringLiteral("unavailable") : renderer);
    }
    return QStringLiteral("Renderer: OpenGL on \"%1\"").arg(renderer);
}

}  // namespace ludo::app
