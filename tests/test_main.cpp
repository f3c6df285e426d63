// Runs a test program on Qt's offscreen platform with the user folders in a temporary folder. The
// application object is the smallest that the program's layers need: QtCore for the history and
// the statistics, QtGui for the raster library, QtWidgets for the rest (tests/CMakeLists.txt).
#if defined(QV_TESTS_ON_QT_CORE)
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#elif defined(QV_TESTS_ON_QT_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // No test needs a display or may touch the real user's files.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char* name :
        { "HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" }) {
        const QString path = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, path.toLocal8Bit());
    }
    TestApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
