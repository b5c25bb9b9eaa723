/*
 * Works out, for one program folder, whether the settings file, the sample "Data" folder and the
 * "Priv" folder sit beside the program or in the user's standard folders. The choice is made once,
 * when the ProgramPaths is built, from a real write test of that folder. paths() returns the Paths
 * installed by setPaths when there is one. Otherwise it returns a ProgramPaths for the application
 * folder, made on the first such call and kept for the rest of the run.
 */
#include "platform/system/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <memory>

namespace kt7 {
namespace {

// True when a file can really be created in the folder (permission bits alone
// do not tell, e.g. on a read-only mount).
bool writableDir(const QString& dir)
{
    if (dir.isEmpty() || !QDir(dir).exists()) return false;
    // Opening for writing creates the probe file, or truncates one left behind; it is removed
    // straight away.
    QFile probe(QDir(dir).filePath(QStringLiteral(".kt7-write-test")));
    if (!probe.open(QIODevice::WriteOnly)) return false;
    probe.close();
    probe.remove();
    return true;
}

QString userDir(QStandardPaths::StandardLocation where)
{
    const QString d = QStandardPaths::writableLocation(where);
    // The folder is created up front, so a later write of a file into it finds the folder there.
    QDir().mkpath(d);
    return d;
}

Paths* g_paths = nullptr;
std::unique_ptr<ProgramPaths> g_own;

} // namespace

ProgramPaths::ProgramPaths(QString programDir) : programDir_(std::move(programDir))
{
    beside_ = writableDir(programDir_);
    if (beside_) {
        const QDir d(programDir_);
        settings_ = d.filePath(QStringLiteral("KT7.ini"));
        data_ = d.filePath(QStringLiteral("Data"));
        private_ = d.filePath(QStringLiteral("Priv"));
    } else {
        settings_ = QDir(userDir(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("KT7.ini"));
        data_ = QDir(userDir(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Data"));
        private_ = QDir(userDir(QStandardPaths::CacheLocation)).filePath(QStringLiteral("Priv"));
    }
}

Paths& paths()
{
    if (g_paths) return *g_paths;
    // Made only when no paths are installed; after setPaths(nullptr), the same object is handed
    // out again.
    if (!g_own) g_own = std::make_unique<ProgramPaths>(QCoreApplication::applicationDirPath());
    return *g_own;
}

void setPaths(Paths* p) { g_paths = p; }

} // namespace kt7
