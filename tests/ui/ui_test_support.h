#pragma once
// What every window test shares: the offscreen platform, platform doubles
// that record instead of acting, and a guard that fails the test (instead
// of hanging it) when a real modal box appears.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/history/merge_progress.h"
#include "ui/look/visual_constants.h"
#include "ui/platform/beeper.h"
#include "ui/platform/clock.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/platform.h"
#include "ui/platform/program_launcher.h"
#include "ui/platform/registry.h"
#include "ui/platform/shell.h"
#include "ui/results/results_window.h"
#include "ui/session.h"

namespace tovrenal::ui::testing {

class FixedClock final : public Clock {
public:
    CivilDate date{10, 3, 2024};
    [[nodiscard]] CivilDate today() const override { return date; }
};

class CountingBeeper final : public Beeper {
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

// Records every box; returns at once as if the user had pressed OK.
class RecordingBoxes final : public MessageBoxes {
public:
    struct Box {
        bool stop_icon;
        QString title;
        QString text;
    };
    std::vector<Box> shown;
    // Beeps counted when each box appeared: proves the beep follows the box.
    CountingBeeper* beeper = nullptr;
    std::vector<int> beeps_when_shown;

    // When set, every box is also shown for real, modal, as the program
    // shows it, and closed by a timer after this long: for tests of what a
    // real modal box does to the clicks and the focus around it.
    int real_for_ms = 0;

    void stop(QWidget* parent, const QString& title, const QString& text) override {
        record(true, title, text);
        show_real(parent, QMessageBox::Critical, title, text);
    }
    void plain(QWidget* parent, const QString& title, const QString& text) override {
        record(false, title, text);
        show_real(parent, QMessageBox::NoIcon, title, text);
    }

    // Questions asked, and the answers given in turn (then: yes).
    QStringList asked;
    std::vector<bool> answers;
    bool ask(QWidget*, const QString&, const QString& text, const QString&) override {
        asked << text;
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    // The path every save dialog answers with; empty: cancelled.
    QString chosen_path;
    QStringList suggested_paths;
    QString save_path(QWidget*, const QString&, const QString& suggested, const QString&) override {
        suggested_paths << suggested;
        return chosen_path;
    }

    // The file every open dialog answers with; empty: cancelled.
    QString chosen_open_path;
    QString open_path(QWidget*, const QString&, const QString&, const QString&) override { return chosen_open_path; }
    // Questions with several answers, and the answers given in turn (then: the first).
    QStringList choices_asked;
    std::vector<int> choice_answers;
    // The window the last such question was asked over.
    QPointer<QWidget> chosen_over;
    // Run as each such question is asked, before it is answered.
    std::function<void()> while_choosing;
    // When set, such questions are asked for real, through these boxes, and
    // answered by whoever answers them there.
    MessageBoxes* real_choices = nullptr;
    int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& answers) override {
        choices_asked << text;
        chosen_over = parent;
        if (while_choosing) while_choosing();
        if (real_choices != nullptr) return real_choices->choose(parent, title, text, answers);
        if (choice_answers.empty()) return 0;
        const int answer = choice_answers.front();
        choice_answers.erase(choice_answers.begin());
        return answer;
    }

    // The objectName of a real box shown on purpose; the modal guard lets it be.
    static constexpr const char* kExpectedBox = "expected_real_box";

private:
    void show_real(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
        if (real_for_ms <= 0) return;
        QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
        box.setObjectName(QLatin1String(kExpectedBox));
        QTimer::singleShot(real_for_ms, &box, &QMessageBox::accept);
        box.exec();
    }

    void record(bool stop_icon, const QString& title, const QString& text) {
        shown.push_back({stop_icon, title, text});
        if (beeper != nullptr) beeps_when_shown.push_back(beeper->beeps);
    }
};

class RecordingLauncher final : public ProgramLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    std::vector<Start> started;
    bool succeed = true;
    QStringList existing_files;

    bool start(const QString& program, const QStringList& arguments) override {
        started.push_back({program, arguments});
        return succeed;
    }
    [[nodiscard]] bool file_exists(const QString& path) const override { return existing_files.contains(path); }
};

class RecordingShell final : public Shell {
public:
    QStringList opened;
    bool open_url(const QString& url) override {
        opened << url;
        return false;
    }
};

// A registry held in memory, counting opens and closes.
class FakeRegistry final : public Registry {
public:
    struct Stored {
        std::uint32_t type;
        QByteArray data;
        std::uint32_t size;
    };
    // key path -> value name -> value
    std::map<QString, std::map<QString, Stored>> keys;
    int opens = 0;
    int closes = 0;  // of real handles

    Handle open(std::uint32_t root, const QString& key_path, std::uint32_t access) override {
        if (root != kHkeyLocalMachine || access != kKeyAllAccessButDelete || !keys.contains(key_path)) return 0;
        ++opens;
        handles_.push_back(key_path);
        return static_cast<Handle>(handles_.size());
    }
    bool query(Handle key, const QString& value_name, std::uint32_t buffer_size, Value& out) override {
        if (key == 0 || key > handles_.size()) return false;
        const auto& values = keys[handles_[key - 1]];
        const auto found = values.find(value_name);
        if (found == values.end() || found->second.size > buffer_size) return false;
        out.type = found->second.type;
        out.data = found->second.data.leftJustified(static_cast<int>(buffer_size), '\0');
        out.size = found->second.size;
        return true;
    }
    void close(Handle key) override {
        if (key != 0) ++closes;
    }

private:
    std::vector<QString> handles_;
};

// One program run on the doubles.
struct Doubles {
    FixedClock clock;
    CountingBeeper beeper;
    RecordingBoxes boxes;
    RecordingLauncher launcher;
    FakeRegistry registry;
    RecordingShell shell;
    Doubles() { boxes.beeper = &beeper; }
    Platform platform() { return {clock, beeper, boxes, launcher, registry, shell}; }
};

struct Harness {
    Doubles doubles;
    int program_ends = 0;
    // Records go to a folder of this run's own, never the user's; it goes
    // after the session that writes there.
    QTemporaryDir records_folder;
    std::unique_ptr<Session> session;

    explicit Harness(SplashTimings timings = {}, QString data_directory = QStringLiteral("/opt/tovrenal data"))
        : session(std::make_unique<Session>(doubles.platform(), std::move(data_directory), timings,
                                            [this] { ++program_ends; })) {
        session->records_path = records_folder.filePath(QStringLiteral("records/records.sqlite"));
        session->settings_path = records_folder.filePath(QStringLiteral("config/tovrenal.ini"));
    }
};

// Fails the running test when a real modal box is up, and closes it so the
// test goes on to its end instead of waiting for a user. Every box up is
// looked at, not only the one in front: a box behind another waits for a
// user as surely. The merge's progress box waits for no user (it closes
// when the merge ends), however slowly a loaded machine runs it.
class ModalGuard : public QObject {
public:
    ModalGuard() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* modal : QApplication::topLevelWidgets()) {
                if (!modal->isVisible() || !modal->isModal() ||
                    modal->objectName() == QLatin1String(RecordingBoxes::kExpectedBox) ||
                    modal->objectName() == QLatin1String(kMergeProgressName))
                    continue;
                seen_ = modal->objectName() + QLatin1Char(' ') + modal->windowTitle();
                // A question without an escape answer ignores a close.
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        timer_.start();
    }
    // Empty when no modal box appeared.
    [[nodiscard]] QString seen() const { return seen_; }

private:
    QTimer timer_;
    QString seen_;
};

// The fixture every window test derives from: a fresh program run on the
// doubles for each test function, watched for real modal boxes.
class WindowTest : public QObject {
protected:
    std::unique_ptr<Harness> h;
    std::unique_ptr<ModalGuard> guard;

    // From init(): a new run, with the results window shown unless the test
    // goes through start-up itself.
    void begin(bool show_results = true, SplashTimings timings = {}) {
        h = std::make_unique<Harness>(timings);
        guard = std::make_unique<ModalGuard>();
        if (!show_results) return;
        h->session->show_results_window();
        QVERIFY(QTest::qWaitForWindowExposed(h->session->results_window()));
    }
    // A window the test has just opened, once it is active; null if it never opened or activated.
    // (QWindow counts a window active while its owner is; the widget's own
    // activation is what keys and focus follow.)
    template <class Window>
    static Window* activated(Window* window) {
        if (window == nullptr) return nullptr;
        window->activateWindow();
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }) ? window : nullptr;
    }
    // From cleanup(): fails the test if a real modal box appeared, then ends the run.
    void end() {
        const QString seen = guard->seen();
        h.reset();
        guard.reset();
        QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("a real modal box appeared: ") + seen));
    }
};

// Sets the offscreen platform before the application exists.
inline void force_offscreen() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

}  // namespace tovrenal::ui::testing

// main() for a window test: offscreen, our fonts, the test object.
#define TOVRENAL_UI_TEST_MAIN(TestObject)                         \
    int main(int argc, char* argv[]) {                            \
        tovrenal::ui::testing::force_offscreen();                 \
        QApplication app(argc, argv);                             \
        QApplication::setQuitOnLastWindowClosed(false);           \
        tovrenal::ui::visual::install_font_substitutions();       \
        TestObject test;                                          \
        return QTest::qExec(&test, argc, argv);                   \
    }
