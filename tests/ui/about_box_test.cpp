// The about box: its layout, its keys, the mail link and the
// system-information lookup against a registry double.
#include <QLabel>
#include <QPushButton>

#include "ui/about/about_box.h"
#include "ui/look/control_layout.h"
#include "ui/platform/system_information.h"
#include "ui/platform/system_platform.h"
#include "ui/results/results_window.h"
#include "ui_test_support.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

namespace {
// The lookup tries two places: the PATH value under this key names the program itself, and
// otherwise the MSINFO value under kLocation names a folder that must hold MSINFO32.EXE before
// anything starts.
const QString kMsinfo = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocation = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// Builds a stored string value. By default a zero is appended and counted in the size, so "abc" is
// stored as 4 bytes. With terminated false it is stored as 3 bytes, as a value written without its
// zero would be.
FakeRegistry::Stored text_value(const QByteArray& text, bool terminated = true) {
    QByteArray data = text;
    if (terminated) data.append('\0');
    return {kRegString, data, static_cast<std::uint32_t>(data.size())};
}
}  // namespace

// begin() in init and end() in cleanup bracket every slot, so each test starts from a fresh
// harness h with empty doubles: no registry values, no shown boxes, no started programs.
class AboutBoxTest : public WindowTest {
    Q_OBJECT


    AboutBox* open_box() {
        // Opens the box through the session, as the menu would, and hands back the box the session
        // now holds, passed through activated().
        h->session->open_about_box();
        return activated(h->session->about_box());
    }
    // Calls the lookup directly on the doubles, with no parent window. The registry and launcher
    // cases below therefore need no open box.
    void press_sys_info() {
        StartSysInfo(h->doubles.registry, h->doubles.launcher, h->doubles.boxes, nullptr);
    }
    // Exactly one box must have been shown, with the program's title, without a stop icon, and
    // saying the information is unavailable. A second box fails the check, so callers clear the
    // list between presses.
    bool shows_unavailable() {
        const auto& shown = h->doubles.boxes.shown;
        return shown.size() == 1 && !shown[0].stop_icon && shown[0].title == QStringLiteral("Tovrenal") &&
               shown[0].text == QStringLiteral("此时系统信息无效");
    }

private slots:
    void init() { begin(); }
    void cleanup() { end(); }

    // The address label's right edge must sit more than 4 px left of the button. The results
    // window must stay enabled while the box is open.
    void layout_texts_and_enabled_results_window() {
        AboutBox* box = open_box();
        QVERIFY(box);
        QCOMPARE(box->findChild<QLabel*>("lblTitle")->text(), QStringLiteral("Tovrenal"));
        QCOMPARE(box->findChild<QLabel*>("lblVersion")->text(), QStringLiteral("家庭版 v1.0"));
        QCOMPARE(box->findChild<QLabel*>("Label1")->text(), QString::fromUtf8(kAuthorName));
        QVERIFY(box->findChild<QLabel*>("Label2")->text().startsWith(QStringLiteral("   ")));
        QCOMPARE(box->findChild<QLabel*>("Label3")->text(), QString::fromUtf8(kAuthorAddress));
        // The address keeps clear of the button beside it, and the notice
        // wraps whole in its box.
        const QRect address = box->findChild<QLabel*>("Label3")->geometry();
        QVERIFY(address.right() + 4 < box->findChild<QPushButton*>("cmdSysInfo")->geometry().left());
        QVERIFY(!box->findChild<Label*>("Label2")->elided());
        QCOMPARE(box->findChild<QPushButton*>("cmdOK")->text(), QStringLiteral("确  定"));
        QCOMPARE(box->findChild<QPushButton*>("cmdSysInfo")->text(), QStringLiteral("系统信息(&S)..."));
        QVERIFY(box->findChild<QPushButton*>("cmdOK")->isDefault());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
        QVERIFY(h->session->results_window()->isEnabled());
    }

    // A second open must not create another box: the session keeps the one it has.
    void opening_again_brings_the_same_box_forward() {
        AboutBox* box = open_box();
        QVERIFY(box);
        h->session->open_about_box();
        QCOMPARE(h->session->about_box(), box);
    }

    void position_is_centred_across_and_a_little_above_the_middle() {
        // Across, the box is centred exactly: (1280 - 256) / 2 = 512 and (1024 - 258) / 2 = 383.
        // Down, centring would give 305 and 284, and the expected 274 and 255 sit 31 and 29 px
        // above those.
        QCOMPARE(AboutBox::position_on({1280, 800}, {256, 190}), QPoint(512, 274));
        QCOMPARE(AboutBox::position_on({1024, 768}, {258, 200}), QPoint(383, 255));
    }

    // The session drops its pointer only after the close has gone through, hence the QTRY waits.
    // The box is reopened between the two keys.
    void enter_and_esc_close_it() {
        AboutBox* box = open_box();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!h->session->about_box());
        box = open_box();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!h->session->about_box());
    }

    // Tab moves the focus from OK to the system-information button, so Return presses that button
    // rather than the default one. The tool starts once and the box stays open; Esc still closes
    // it.
    void enter_on_the_sys_info_button_starts_the_tool_and_esc_still_closes() {
        h->doubles.registry.keys[kMsinfo]["PATH"] = text_value("/usr/bin/hardinfo");
        AboutBox* box = open_box();
        QVERIFY(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdSysInfo"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(h->doubles.launcher.started.size(), std::size_t{1});
        QVERIFY(h->session->about_box());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!h->session->about_box());
    }

    // After a real "此时系统信息无效" box closes, the about box has the focus
    // again: Esc and Enter work on it.
    void after_the_unavailable_box_the_focus_is_back_on_the_box() {
        // The boxes double shows a real message box here, one that closes itself after 100 ms.
        h->doubles.boxes.real_for_ms = 100;
        AboutBox* box = open_box();
        QVERIFY(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the real box, closed by its timer
        QVERIFY(shows_unavailable());
        // The about box must become the active window again once the message box has gone by
        // itself.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(box));
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!h->session->about_box());
    }

    // Alt+S is the access key from the button's "(&S)" text. The registry is empty, so the press
    // ends in the unavailable message. The wait is needed because the key animates the click
    // before it fires.
    void alt_s_presses_the_sys_info_button() {
        AboutBox* box = open_box();
        QVERIFY(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(shows_unavailable());  // an empty registry; the access key animates its click
    }

    // The address is black at rest and blue under the pointer.
    void address_turns_blue_under_the_pointer_and_black_over_the_surface() {
        AboutBox* box = open_box();
        QVERIFY(box);
        auto* address = box->findChild<QLabel*>("Label3");
        const auto colour = [&] { return address->palette().color(QPalette::WindowText); };
        // The offscreen platform has no pointer to move: hover moves are sent
        // to the widget under the pointer, as the window system would.
        const auto hover = [](QWidget* under, QPoint at) {
            QMouseEvent move(QEvent::MouseMove, at, under->mapToGlobal(at), Qt::NoButton, {}, {});
            QApplication::sendEvent(under, &move);
        };
        QCOMPARE(colour(), QColor(0, 0, 0));
        hover(address, {5, 5});
        QCOMPARE(colour(), QColor(0, 0, 255));
        // A move over the box's own surface turns it black again.
        hover(box, {5, box->height() - 5});
        QCOMPARE(colour(), QColor(0, 0, 0));
        // Straight out of the box from the address: it stays blue.
        hover(address, {5, 5});
        // Leaving straight into another window sends the box no move of its own, so the blue stays
        // until the box is shown again.
        hover(h->session->results_window()->centralWidget(), {5, 60});
        QCOMPARE(colour(), QColor(0, 0, 255));
        // Shown again, it starts black.
        box->close();
        QTRY_VERIFY(!h->session->about_box());
        box = open_box();
        QVERIFY(box);
        QCOMPARE(box->findChild<QLabel*>("Label3")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    }

    // The click goes through the shell double. When opening the link fails, no message box is
    // shown.
    void a_click_on_the_address_opens_a_mail_message() {
        AboutBox* box = open_box();
        QVERIFY(box);
        QTest::mouseClick(box->findChild<QLabel*>("Label3"), Qt::LeftButton);
        QCOMPARE(h->doubles.shell.opened, QStringList{QStringLiteral("mailto:tovrenal@example.org")});
        QVERIFY(h->doubles.boxes.shown.empty());  // a failed link is silent
    }

    // StartSysInfo and GetKeyValue against the registry double.
    void first_value_runs_without_a_file_test() {
        // A path with a space is started whole, as the program, with no arguments: it is not split
        // into program and arguments.
        h->doubles.registry.keys[kMsinfo]["PATH"] = text_value("/opt/sys info/tool");
        press_sys_info();
        QCOMPARE(h->doubles.launcher.started.size(), std::size_t{1});
        QCOMPARE(h->doubles.launcher.started[0].program, QStringLiteral("/opt/sys info/tool"));
        QVERIFY(h->doubles.launcher.started[0].arguments.isEmpty());
        QVERIFY(h->doubles.boxes.shown.empty());
    }

    void second_value_with_and_without_the_program_file() {
        // Only the folder value is set. Without MSINFO32.EXE in that folder nothing starts; once
        // the file exists, the program started is the folder plus "/MSINFO32.EXE".
        h->doubles.registry.keys[kLocation]["MSINFO"] = text_value("/opt/msinfo");
        press_sys_info();
        QVERIFY(shows_unavailable());
        QVERIFY(h->doubles.launcher.started.empty());

        // Cleared so that shows_unavailable judges the second press alone.
        h->doubles.boxes.shown.clear();
        h->doubles.launcher.existing_files << QStringLiteral("/opt/msinfo/MSINFO32.EXE");
        press_sys_info();
        QVERIFY(h->doubles.boxes.shown.empty());
        QCOMPARE(h->doubles.launcher.started.at(0).program, QStringLiteral("/opt/msinfo/MSINFO32.EXE"));
    }

    void neither_value_and_a_failed_start_both_say_unavailable() {
        press_sys_info();
        QVERIFY(shows_unavailable());
        h->doubles.boxes.shown.clear();
        // The value is present and read, but the launcher double reports a failed start; that also
        // ends in the unavailable message.
        h->doubles.registry.keys[kMsinfo]["PATH"] = text_value("/no/such/tool");
        h->doubles.launcher.succeed = false;
        press_sys_info();
        QVERIFY(shows_unavailable());
    }

    void a_first_value_of_another_type_counts_as_read_but_starts_nothing() {
        // Type 3 with two bytes. Reading it still counts as read, so the folder value is never
        // tried, and nothing starts from it.
        h->doubles.registry.keys[kMsinfo]["PATH"] = {3, QByteArray("\x01\x02", 2), 2};
        h->doubles.registry.keys[kLocation]["MSINFO"] = text_value("/opt/msinfo");
        h->doubles.launcher.existing_files << QStringLiteral("/opt/msinfo/MSINFO32.EXE");
        press_sys_info();
        QVERIFY(h->doubles.launcher.started.empty());  // the second value is not consulted
        QVERIFY(shows_unavailable());
    }

    // Rows for the slot whose name this one extends with _data. A trailing zero is dropped whether
    // or not it was stored. A four-byte value is read little-endian, so 78 56 34 12 gives
    // 0x12345678, written in decimal. A binary value and a zero size both leave the caller's text
    // as it was.
    void get_key_value_trims_types_and_always_closes_the_key_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<uint>("type");
        QTest::addColumn<uint>("size");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("value");
        const int read = static_cast<int>(KeyRead::read);
        QTest::newRow("string with its zero") << QByteArray("abc\0", 4) << 1u << 4u << read << "abc";
        QTest::newRow("string stored without zero") << QByteArray("abc") << 1u << 3u << read << "abc";
        QTest::newRow("dword 256") << QByteArray("\x00\x01\x00\x00", 4) << 4u << 4u << read << "16";
        QTest::newRow("dword 0x12345678")
            << QByteArray("\x78\x56\x34\x12", 4) << 4u << 4u << read << QString::number(0x12345678);
        QTest::newRow("binary keeps the old text") << QByteArray("xy") << 3u << 2u << read << "before";
        QTest::newRow("zero size is an error") << QByteArray() << 1u << 0u << static_cast<int>(KeyRead::error)
                                                << "before";
    }

    // The text starts as "before", so rows that must not write it show that word unchanged. Each
    // read must close every key it opened.
    void get_key_value_trims_types_and_always_closes_the_key() {
        QFETCH(QByteArray, data);
        QFETCH(uint, type);
        QFETCH(uint, size);
        QFETCH(int, outcome);
        QFETCH(QString, value);
        h->doubles.registry.keys[kMsinfo]["PATH"] = {type, data, size};
        QString key_value = QStringLiteral("before");
        const KeyRead result = GetKeyValue(h->doubles.registry, kHkeyLocalMachine, kMsinfo, "PATH", key_value);
        QCOMPARE(static_cast<int>(result), outcome);
        QCOMPARE(key_value, value);
        QCOMPARE(h->doubles.registry.closes, h->doubles.registry.opens);
    }

    // A missing value, or a missing key, returns not_read and empties the text; the opens and
    // closes must still balance.
    void get_key_value_of_a_missing_value_empties_the_text() {
        // operator[] creates the key with no values in it.
        h->doubles.registry.keys[kMsinfo];
        QString key_value = QStringLiteral("before");
        QCOMPARE(GetKeyValue(h->doubles.registry, kHkeyLocalMachine, kMsinfo, "PATH", key_value), KeyRead::not_read);
        QVERIFY(key_value.isEmpty());
        QCOMPARE(GetKeyValue(h->doubles.registry, kHkeyLocalMachine, "SOFTWARE\\Nothing", "PATH", key_value),
                 KeyRead::not_read);
        QCOMPARE(h->doubles.registry.closes, h->doubles.registry.opens);
    }

    // A zero-sized value is an error in GetKeyValue, and the press reports it as unavailable.
    void zero_size_reaches_the_message() {
        h->doubles.registry.keys[kMsinfo]["PATH"] = {1, QByteArray(), 0};
        press_sys_info();
        QVERIFY(shows_unavailable());
    }

    // Checks the host registry rather than the double. Any other key opens as handle 0, and the
    // folder value is never answered. PATH answers only when a system-information program is
    // known, as local 8-bit text with a zero after it.
    void host_registry_answers_only_the_tool_path() {
        HostRegistry registry;
        QCOMPARE(registry.open(kHkeyLocalMachine, "SOFTWARE\\Other", kKeyAllAccessButDelete), Registry::Handle{0});
        const Registry::Handle location = registry.open(kHkeyLocalMachine, kLocation, kKeyAllAccessButDelete);
        Registry::Value value;
        QVERIFY(!registry.query(location, "MSINFO", 1024, value));
        const Registry::Handle msinfo = registry.open(kHkeyLocalMachine, kMsinfo, kKeyAllAccessButDelete);
        const QString tool = HostRegistry::system_information_program();
        QCOMPARE(registry.query(msinfo, "PATH", 1024, value), !tool.isEmpty());
        if (!tool.isEmpty()) {
            QCOMPARE(value.type, kRegString);
            QCOMPARE(value.data, tool.toLocal8Bit() + QByteArray(1, '\0'));
        }
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
TOVRENAL_UI_TEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
