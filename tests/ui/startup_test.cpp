// Start-up through the splash, and the over-age notice.
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include "ui/look/control_layout.h"
#include "ui/look/program_icon.h"
#include "ui/look/qt_translations.h"
#include "ui/results/over_age_notice.h"
#include "ui/results/results_window.h"
#include "ui/start/splash_window.h"
#include "ui_test_support.h"

using namespace std::chrono_literals;
using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

class StartupTest : public WindowTest {
    Q_OBJECT

    static constexpr SplashTimings kFast{100ms, 500ms};

    // A point of the splash's own surface, clear of its labels and picture.
    static QPoint splash_surface() { return {240, 85}; }

private slots:
    void init() { begin(false, kFast); }
    void cleanup() { end(); }

    void the_splash_comes_first_with_its_layout() {
        h->session->start();
        SplashWindow* splash = h->session->splash();
        QVERIFY(splash);
        QVERIFY(!h->session->results_window());  // no other window exists yet
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(splash->windowFlags() & Qt::SplashScreen);  // no title bar, no taskbar entry
        QCOMPARE(splash->size(), QSize(260, 93));
        auto* red = splash->findChild<QLabel*>("Label4");
        auto* shadow = splash->findChild<QLabel*>("Label1");
        QCOMPARE(red->text(), QStringLiteral("Tovrenal"));
        QCOMPARE(shadow->pos() - red->pos(), QPoint(2, 1));  // 36 and 12 twips
        // The red title is drawn over its shadow.
        QVERIFY(splash->children().indexOf(red) > splash->children().indexOf(shadow));
        QCOMPARE(splash->findChild<QLabel*>("Label2")->text(), QStringLiteral("家庭版"));
        // Coarse timers fire up to 5 % early: 7.6 s instead of 8.
        for (const char* name : {"Timer1", "Timer2"})
            QCOMPARE(splash->findChild<QTimer*>(name)->timerType(), Qt::PreciseTimer);
    }

    // The pictures at the windows' size come from the build's table; any
    // other size is drawn. Either way, pixel for pixel the icon's drawing.
    void pictures_show_the_icon_as_drawn() {
        QWidget window;
        for (const int twips : {384, 480, 240}) {
            const QLabel* picture = build_icon_picture("Image1", 0, 0, twips, &window);
            const QImage shown = picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(shown.size(), QSize(visual::px(twips), visual::px(twips)));
            QVERIFY2(shown == program_icon_image(visual::px(twips)), qPrintable(QString::number(twips)));
        }
    }

    // Each layout face is drawn in the stand-ins it was settled on, which
    // the font database lists (naming the layout's own face, missing here,
    // would cost a fallback search), and keeps their order: Chinese in the
    // Latin faces comes from the Ming face after them, as in the layouts.
    void layout_faces_are_drawn_in_installed_stand_ins() {
        const QStringList installed = QFontDatabase::families();
        const struct {
            visual::Face face;
            const char* latin;    // draws "Tovrenal"
            const char* chinese;  // draws "家庭版"
        } cases[] = {{visual::Face::kai, "AR PL UKai CN", "AR PL UKai CN"},
                     {visual::Face::song, "AR PL UMing CN", "AR PL UMing CN"},
                     {visual::Face::serif, "DejaVu Serif", "AR PL UMing CN"},
                     {visual::Face::arial, "DejaVu Sans", "AR PL UMing CN"}};
        const auto drawn_in = [](const QFont& font, const QString& text) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList faces;
            // Named as asked for; Qt keeps substituted names in lower case.
            for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName().toLower();
            return faces.join(QLatin1Char('+'));
        };
        for (const auto& c : cases) {
            const QFont font = visual::font({c.face, 12});
            for (const QString& face : font.families())
                QVERIFY2(installed.contains(face, Qt::CaseInsensitive), qPrintable(face));
            QCOMPARE(drawn_in(font, QStringLiteral("Tovrenal")), QString::fromLatin1(c.latin).toLower());
            QCOMPARE(drawn_in(font, QStringLiteral("家庭版")), QString::fromLatin1(c.chinese).toLower());
        }
    }

    // What a font names, by what the machine has: the layout's own face
    // first when installed, then the installed stand-ins; nothing missing.
    void fonts_name_the_installed_faces_in_order() {
        const struct {
            QStringList installed;
            visual::Face face;
            QStringList named;
        } cases[] = {
            {{"DejaVu Sans", "AR PL UMing CN"}, visual::Face::arial, {"DejaVu Sans", "AR PL UMing CN"}},
            {{"Arial", "DejaVu Sans", "AR PL UMing CN"}, visual::Face::arial, {"Arial", "DejaVu Sans", "AR PL UMing CN"}},
            {{"AR PL UMing CN", "Liberation Sans"}, visual::Face::arial, {"Liberation Sans", "AR PL UMing CN"}},
            {{"Noto Serif CJK SC", "AR PL UKai CN"}, visual::Face::kai, {"AR PL UKai CN", "Noto Serif CJK SC"}},
            {{"楷体_GB2312"}, visual::Face::kai, {"楷体_GB2312"}},
            {{"DejaVu Sans"}, visual::Face::kai, {"楷体_GB2312"}},  // none: the layout's name, Qt chooses
            {{}, visual::Face::song, {"宋体"}},
        };
        // The other tests draw with this machine's faces, whatever happens here.
        const struct Restore {
            ~Restore() { visual::install_font_substitutions(); }
        } restore;
        for (const auto& c : cases) {
            visual::settle_font_substitutions(c.installed);
            QStringList named = visual::font({c.face, 12}).families();
            QStringList expected = c.named;
            for (QString& name : named) name = name.toLower();
            for (QString& name : expected) name = name.toLower();
            QCOMPARE(named, expected);
        }
    }

    // Message boxes speak Chinese with the rest of the program: Qt's own
    // translations, loaded at start-up.
    void qt_standard_buttons_read_chinese() {
        QVERIFY(install_qt_translations(qApp));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("资料录入"), QStringLiteral("x"), QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    }

    void without_a_click_loads_then_shows() {
        h->session->start();
        QTRY_VERIFY_WITH_TIMEOUT(h->session->results_window() != nullptr, 1000);
        QCOMPARE(h->session->table_fills(), 1);
        QVERIFY(!h->session->results_window()->isVisible());
        QVERIFY(h->session->splash());
        QTRY_VERIFY_WITH_TIMEOUT(h->session->results_window()->isVisible(), 2000);
        QTRY_VERIFY(!h->session->splash());
        QVERIFY(h->session->results_window()->isMaximized());
        QTest::qWait(200);
        QCOMPARE(h->session->table_fills(), 1);
    }

    void a_click_before_the_load_loads_and_shows_at_once() {
        h->session->start();
        QVERIFY(QTest::qWaitForWindowExposed(h->session->splash()));
        QVERIFY(!h->session->results_window());
        QTest::mouseClick(h->session->splash(), Qt::LeftButton, {}, splash_surface());
        QVERIFY(h->session->results_window());
        QVERIFY(h->session->results_window()->isVisible());
        QTRY_VERIFY(!h->session->splash());
        QTest::qWait(700);  // past both intervals: no second load
        QCOMPARE(h->session->table_fills(), 1);
    }

    void a_click_after_the_load_shows_the_loaded_window() {
        h->session->start();
        QTRY_VERIFY_WITH_TIMEOUT(h->session->results_window() != nullptr, 1000);
        ResultsWindow* loaded = h->session->results_window();
        QTest::mouseClick(h->session->splash(), Qt::LeftButton, {}, splash_surface());
        QCOMPARE(h->session->results_window(), loaded);
        QVERIFY(loaded->isVisible());
        QTRY_VERIFY(!h->session->splash());
        QTest::qWait(600);
        QCOMPARE(h->session->table_fills(), 1);
    }

    void a_click_on_the_title_does_nothing() {
        h->session->start();
        SplashWindow* splash = h->session->splash();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QTest::mouseClick(splash->findChild<QLabel*>("Label4"), Qt::LeftButton);
        QTest::mouseClick(splash->findChild<QLabel*>("Image1"), Qt::LeftButton);
        QVERIFY(h->session->splash());
        QVERIFY(!h->session->results_window() || !h->session->results_window()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(h->session->results_window() && h->session->results_window()->isVisible(), 2000);
        QCOMPARE(h->session->table_fills(), 1);
    }

    // The over-age notice.
    void notice_layout_and_disabled_results_window() {
        h->session->show_results_window();
        h->session->open_over_age_notice();
        OverAgeNotice* notice = h->session->over_age_notice();
        QVERIFY(notice);
        QVERIFY(QTest::qWaitForWindowExposed(notice));
        QVERIFY(!h->session->results_window()->isEnabled());
        QCOMPARE(notice->findChild<QLabel*>("Label1")->text(), QStringLiteral("提      示"));
        QCOMPARE(notice->findChild<QLabel*>("Label2")->text(), QStringLiteral("本软件只适用于七岁以下儿童。"));
        QCOMPARE(notice->palette().color(QPalette::Window), QColor(255, 255, 255));
        auto* command1 = notice->findChild<QPushButton*>("Command1");
        QVERIFY(command1->y() >= notice->height());  // below the client area, never seen
        QVERIFY(notice->windowFlags() & Qt::FramelessWindowHint);
        // Owned by the results window, which brings it back when clicked.
        QVERIFY(notice->windowHandle()->transientParent() == h->session->results_window()->windowHandle());
    }

    void a_click_on_the_results_window_brings_the_notice_back() {
        h->session->show_results_window();
        h->session->open_over_age_notice();
        OverAgeNotice* notice = activated(h->session->over_age_notice());
        QVERIFY(notice);
        ResultsWindow* results = h->session->results_window();
        results->activateWindow();
        QTest::mouseClick(results->label("Label17"), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(notice));
        QVERIFY(!results->close());  // its close button waits for the notice
        QCOMPARE(h->program_ends, 0);
    }

    void notice_closes_on_enter_space_or_surface_click_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Enter") << 0;
        QTest::newRow("Space") << 1;
        QTest::newRow("surface click") << 2;
    }

    void notice_closes_on_enter_space_or_surface_click() {
        QFETCH(int, how);
        h->session->show_results_window();
        h->session->open_over_age_notice();
        OverAgeNotice* notice = activated(h->session->over_age_notice());
        QVERIFY(notice);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));
        if (how == 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (how == 1) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        if (how == 2) QTest::mouseClick(notice, Qt::LeftButton, {}, QPoint(20, 110));
        QTRY_VERIFY(!h->session->over_age_notice());
        QVERIFY(h->session->results_window()->isEnabled());
    }

    void a_click_on_the_sentence_leaves_the_notice_open() {
        h->session->show_results_window();
        h->session->open_over_age_notice();
        OverAgeNotice* notice = h->session->over_age_notice();
        QVERIFY(QTest::qWaitForWindowExposed(notice));
        QTest::mouseClick(notice->findChild<QLabel*>("Label2"), Qt::LeftButton);
        QTest::mouseClick(notice->findChild<QLabel*>("Image1"), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(h->session->over_age_notice());
        QVERIFY(!h->session->results_window()->isEnabled());
    }
};

TOVRENAL_UI_TEST_MAIN(StartupTest)
#include "startup_test.moc"
