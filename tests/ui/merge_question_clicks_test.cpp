// The question a merge asks about a day with two different measures, met
// as a parent meets it: on a desktop with a window manager (run by
// under_window_manager.sh: Xvfb at 1280x800 and openbox), answered with
// real clicks and keys sent through the X server by xdotool, so that a
// click goes to whatever window really stands under the pointer. Each of
// the four answers is clicked once, and every answer is reached by Tab.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWindow>
#include <deque>

#include "assessment/program_state.h"
#include "records/records_store.h"
#include "ui/history/merge_progress.h"
#include "ui/platform/system_platform.h"
#include "ui/results/results_window.h"
#include "ui_test_support.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

namespace {

// Longer than the progress box's own delay and a loaded machine's redraw:
// a box that would come up over the question has come up by then.
constexpr int kSettleMs = 1500;
// A question not answered this long after its answer was sent never will be.
constexpr int kGiveUpMs = 8000;

// One answer, given by a click on its button or by keys.
struct Answer {
    QString button;
    bool by_keys = false;
};

// Answers each question as it comes up, in turn, through the X server;
// gives up on one that an answer does not close, closing every box so that
// the merge ends and the test fails instead of hanging.
class Answerer : public QObject {
public:
    explicit Answerer(std::deque<Answer> answers) : answers_(std::move(answers)) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { step(); });
        timer_.start();
    }
    ~Answerer() override { xdotool_.waitForFinished(5000); }
    // Empty when every question was answered as planned.
    QString fault;
    // The buttons keyboard focus reached, in turn, for each question answered by keys.
    QStringList focused;

private:
    std::deque<Answer> answers_;
    QTimer timer_;
    QPointer<QMessageBox> question_;
    bool asking_ = false;        // a question is up, or was up at the last step
    QElapsedTimer up_;           // since the question came up
    QElapsedTimer sent_;         // since its answer, or the last key, was sent
    bool answered_ = false;      // its answer sent
    int tabs_ = 0;               // Tab presses so far, by keys
    QProcess xdotool_;

    static QMessageBox* question_up() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) return box;
        return nullptr;
    }
    QPushButton* button(const QString& text) const {
        for (QPushButton* b : question_->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    void send(const QStringList& arguments) {
        xdotool_.start(QStringLiteral("xdotool"), arguments);
        sent_.start();
    }
    // From then on every question is closed as it comes and the merge
    // cancelled, until it has ended.
    void give_up(const QString& why) {
        if (fault.isEmpty()) fault = why;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) box->reject();
            if (auto* progress = qobject_cast<QProgressDialog*>(w)) progress->cancel();
        }
    }

    void step() {
        if (!fault.isEmpty()) return give_up(fault);
        if (xdotool_.state() != QProcess::NotRunning) return;
        if (!asking_) {
            QMessageBox* up = question_up();
            if (up == nullptr) return;
            if (answers_.empty()) return give_up(QStringLiteral("a question more than planned: ") + up->text());
            question_ = up;
            asking_ = true;
            up_.start();
            answered_ = false;
            tabs_ = 0;
            return;
        }
        if (question_ == nullptr || !question_->isVisible()) {  // answered: on to the next
            asking_ = false;
            answers_.pop_front();
            return;
        }
        if (up_.elapsed() < kSettleMs) return;
        const Answer& answer = answers_.front();
        if (answered_) {
            if (sent_.elapsed() > kGiveUpMs)
                give_up(QStringLiteral("the answer %1 did not reach the question").arg(answer.button));
            return;
        }
        if (const QString shots = qEnvironmentVariable("TOVRENAL_SHOT_DIR"); !shots.isEmpty() && tabs_ == 0)
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QDir(shots).filePath(QStringLiteral("merge-question-%1.png").arg(answer.button)));
        QPushButton* target = button(answer.button);
        if (target == nullptr) return give_up(QStringLiteral("no button ") + answer.button);
        if (!answer.by_keys) {
            const QPoint at = target->mapToGlobal(target->rect().center());
            send({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                  QStringLiteral("0.3"), QStringLiteral("click"), QStringLiteral("1")});
            answered_ = true;
            return;
        }
        // By keys: Tab round every button, then Space on the answer.
        if (tabs_ > 0 && sent_.elapsed() < 300) return;
        auto* now = qobject_cast<QPushButton*>(QApplication::focusWidget());
        const QString at = now != nullptr && now->window() == question_ ? now->text() : QString();
        focused << at;
        if (tabs_ >= 4 && at == answer.button) {
            send({QStringLiteral("key"), QStringLiteral("space")});
            answered_ = true;
        } else if (tabs_ >= 8) {
            give_up(QStringLiteral("Tab never reached ") + answer.button);
        } else {
            send({QStringLiteral("key"), QStringLiteral("Tab")});
            ++tabs_;
        }
    }
};

const QString kKeepMine = QStringLiteral("保留本机的");
const QString kTakeTheirs = QStringLiteral("采用文件中的");
const QString kKeepMineForAll = QStringLiteral("以后都保留本机的");
const QString kTakeTheirsForAll = QStringLiteral("以后都采用文件中的");

}  // namespace

class MergeQuestionClicksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;
    SystemMessageBoxes real_boxes;

    ResultsWindow* window() { return h->session->results_window(); }

    // 小明, born 2023-03-10, weighed `weight` kg on `day` of March 2024.
    static void save_visit(records::RecordsStore& store, int day, float weight) {
        ProgramState state;
        fill_all_tables(state.tables);
        ChildRecord& r = state.record;
        r.child_name = "小明";
        r.child_sex = kBoy;
        r.birth_day = 10, r.birth_month = 3, r.birth_year = 2023;
        r.weight_kg = weight, r.height_cm = 76, r.sitting_height_cm = 47, r.head_cm = 46, r.chest_cm = 46;
        evaluate_run(state, {day, 3, 2024});
        records::Status st;
        QCOMPARE(store.save(records::child_of(r), records::visit_of(state, {day, 3, 2024}), false, st),
                 records::SaveResult::saved);
    }
    // The weights this computer keeps for 小明, by day.
    std::vector<float> weights_kept() {
        records::Status st;
        records::RecordsStore* store = h->session->records_for_reading(st);
        if (store == nullptr) return {};
        ChildRecord r;
        r.child_name = "小明";
        r.child_sex = kBoy;
        r.birth_day = 10, r.birth_month = 3, r.birth_year = 2023;
        const auto id = store->find_child(records::child_of(r), st);
        std::vector<float> weights;
        if (id)
            for (const records::Visit& v : store->visits(*id, st)) weights.push_back(v.weight_kg);
        return weights;
    }
    // Merges `file`, answering its questions as `answers` say; the questions asked.
    QStringList merge(const QString& file, std::deque<Answer> answers, QStringList* focused = nullptr) {
        h->doubles.boxes.chosen_open_path = file;
        h->doubles.boxes.choices_asked.clear();
        Answerer answerer(std::move(answers));
        window()->findChild<QAction*>("m_restore")->trigger();
        if (focused != nullptr) *focused = answerer.focused;
        [&] { QVERIFY2(answerer.fault.isEmpty(), qPrintable(answerer.fault)); }();
        return h->doubles.boxes.choices_asked;
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a display with a window manager: run through under_window_manager.sh");
    }

    void init() {
        h = std::make_unique<Harness>();
        h->doubles.boxes.real_choices = &real_boxes;
        h->doubles.clock.date = {10, 3, 2024};
        h->session->show_results_window();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    void cleanup() { h.reset(); }

    // Five days both computers have, each with other weights: the first
    // merge is answered by a click on each of the first three answers (the
    // third keeps the rest as here), the second by keys for the first of
    // the days still differing and by a click on the fourth answer.
    void every_answer_is_reached_by_a_click_and_by_keys() {
        records::Status st;
        records::RecordsStore* mine = h->session->records_for_saving(st);
        QVERIFY(mine != nullptr);
        const QString other = h->records_folder.filePath(QStringLiteral("other.sqlite"));
        auto theirs = records::RecordsStore::open(QFile::encodeName(other).toStdString(),
                                                  records::RecordsStore::Mode::create, st);
        QVERIFY(theirs);
        for (int day = 1; day <= 5; ++day) {
            save_visit(*mine, day, 10.0F + 0.5F * static_cast<float>(day));
            save_visit(*theirs, day, 9.0F + 0.5F * static_cast<float>(day));
        }
        theirs.reset();

        QStringList asked = merge(other, {{kKeepMine}, {kTakeTheirs}, {kKeepMineForAll}});
        QCOMPARE(asked.size(), 3);
        QVERIFY2(asked[0].contains(QStringLiteral("2024-03-01")) && asked[2].contains(QStringLiteral("2024-03-03")),
                 qPrintable(asked.join(QLatin1Char('\n'))));
        QCOMPARE(weights_kept(), (std::vector<float>{10.5F, 10.0F, 11.5F, 12.0F, 12.5F}));

        QStringList focused;
        asked = merge(other, {{kTakeTheirs, true}, {kTakeTheirsForAll}}, &focused);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(weights_kept(), (std::vector<float>{9.5F, 10.0F, 10.5F, 11.0F, 11.5F}));
        // Tab reached every answer before Space gave one.
        const QSet<QString> reached(focused.begin(), focused.end());
        for (const QString& answer : {kKeepMine, kTakeTheirs, kKeepMineForAll, kTakeTheirsForAll})
            QVERIFY2(reached.contains(answer), qPrintable(focused.join(QLatin1Char(','))));
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tovrenal::ui::visual::install_font_substitutions();
    MergeQuestionClicksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "merge_question_clicks_test.moc"
