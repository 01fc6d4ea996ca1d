// The executable's side of start-up: the program module found and started
// behind the splash, or, when it cannot be, one plain sentence and nothing
// more. The module here is the real one, built beside the program.
#include <QFile>
#include <QStandardPaths>

#include "core/module_folders.h"
#include "ui/start/program_loader.h"
#include "ui/start/program_module.h"
#include "ui/start/splash_window.h"
#include "ui_test_support.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

namespace {

// The module's results window: another copy of the class than the test's
// own, so found by its control name, not by its type.
QWidget* module_results_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form1")) return w;
    return nullptr;
}

}  // namespace

class ProgramLoaderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModalGuard> guard;
    QStringList failures;
    std::function<void(const QString&)> record = [this](const QString& why) { failures << why; };

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        failures.clear();
        guard = std::make_unique<ModalGuard>();
    }
    void cleanup() {
        const QString seen = guard->seen();
        guard.reset();
        QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("a real modal box appeared: ") + seen));
    }

    void nothing_is_loaded_before_the_splash_asks() {
        ProgramLoader loader(module_folders(), record);
        QVERIFY(!loader.program());
        QVERIFY(!module_results_window());
        QCOMPARE(loader.timings().load_after, SplashTimings{}.load_after);
        QCOMPARE(loader.timings().show_after, SplashTimings{}.show_after);
    }

    void the_splash_loads_then_shows_the_program() {
        {
            ProgramLoader loader(module_folders(), record);
            loader.prepare_program();  // Timer2
            QVERIFY2(loader.program(), qPrintable(failures.join('\n')));
            QWidget* results = module_results_window();
            QVERIFY(results);
            QVERIFY(!results->isVisible());
            loader.enter_program();  // Timer1
            QCOMPARE(module_results_window(), results);  // loaded once
            QVERIFY(QTest::qWaitForWindowExposed(results));
            QVERIFY(results->isMaximized());
            QVERIFY(!QApplication::windowIcon().isNull());  // set by the module, not before
        }
        QTRY_VERIFY(!module_results_window());  // the program's windows go with it
        QVERIFY(failures.isEmpty());
    }

    void a_click_on_the_splash_starts_the_program_at_once() {
        ProgramLoader loader(module_folders(), record);
        QPointer<SplashWindow> splash = new SplashWindow(loader);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(!loader.program());
        QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(240, 85));
        QVERIFY(loader.program());
        QVERIFY(module_results_window() && module_results_window()->isVisible());
        QTRY_VERIFY(!splash);
    }

    void without_its_module_the_program_says_so_once() {
        QTemporaryDir empty, not_a_library, another_module;
        QVERIFY(empty.isValid() && not_a_library.isValid() && another_module.isValid());
        QFile junk(not_a_library.filePath(QString::fromUtf8(kProgramModuleFile)));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a library");
        junk.close();
        // A real module, but not this one: it lacks the program's entry.
        const QString workbook = QString::fromStdString(module_folders().front()) + QStringLiteral("/libtovrenal_workbook.so");
        QVERIFY(QFile::copy(workbook, another_module.filePath(QString::fromUtf8(kProgramModuleFile))));

        struct Case {
            std::vector<std::string> folders;
            QString says;
        };
        const std::vector<Case> cases{
            {{empty.path().toStdString(), "/no/such/folder"}, QString()},
            {{not_a_library.path().toStdString()}, not_a_library.path()},
            {{another_module.path().toStdString()}, QStringLiteral("版本不符")},
        };
        for (const Case& c : cases) {
            failures.clear();
            ProgramLoader loader(c.folders, record);
            loader.prepare_program();
            loader.enter_program();  // asked again: not said twice
            QVERIFY(!loader.program());
            QCOMPARE(failures.size(), 1);
            QVERIFY2(failures.front().startsWith(QStringLiteral("找不到程序的组成部分 libtovrenal_program.so")),
                     qPrintable(failures.front()));
            QVERIFY(failures.front().endsWith(QStringLiteral("请重新安装 Tovrenal。")));
            QVERIFY2(failures.front().contains(c.says), qPrintable(failures.front()));
        }
        QVERIFY(!module_results_window());
    }
};

TOVRENAL_UI_TEST_MAIN(ProgramLoaderTest)
#include "program_loader_test.moc"
