// The command-line tool and the results window grade alike: the same
// children, typed into the entry form and read from CSV, give the same
// texts in every cell.
#include <QLineEdit>
#include <QPushButton>

#include "cli/batch.h"
#include "ui/entry/entry_form.h"
#include "ui/look/control_layout.h"
#include "ui/results/over_age_notice.h"
#include "ui_test_support.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

// Header of the CSV fed to the tool; from_the_tool appends exactly one record after it.
constexpr const char* kHeader =
    "name,sex,birth_date,measurement_date,weight_kg,height_cm,sitting_height_cm,head_cm,chest_cm\n";

class BatchMatchesWindowTest : public WindowTest {
    Q_OBJECT

    struct Child {
        // The measures stay text exactly as typed into the boxes, so an empty string tests an
        // empty box on both sides.
        const char* name;
        bool boy;
        int year, month, day;  // birth
        const char* weight;
        const char* height;
        const char* seat;
        const char* head;
        const char* chest;
    };

    // Through the entry form as a parent types it, on FixedClock's date.
    void type_in(const Child& c) {
        // Text1 is the name and Text2 to Text4 the birth year, month and day. Command1 is pressed
        // only for boys, and Command2 submits.
        h->session->open_entry_form();
        EntryForm* form = h->session->entry_form();
        QVERIFY(form);
        const auto set = [&](const char* box, const QString& text) { form->findChild<QLineEdit*>(box)->setText(text); };
        set("Text1", QString::fromUtf8(c.name));
        if (c.boy) form->Command1_Click();
        set("Text2", QString::number(c.year));
        set("Text3", QString::number(c.month));
        set("Text4", QString::number(c.day));
        set("Text5", QString::fromUtf8(c.weight));
        set("Text6", QString::fromUtf8(c.height));
        set("Text7", QString::fromUtf8(c.seat));
        set("Text8", QString::fromUtf8(c.head));
        set("Text9", QString::fromUtf8(c.chest));
        form->Command2_Click();
    }

    // The same child as one CSV record, assessed by the tool's routine.
    static QStringList from_the_tool(const Child& c) {
        // The birth date is zero-padded, so 2023, 3, 10 becomes "2023-03-10". The measurement date
        // is the same day that is passed to assess_all.
        const std::string line = std::string(c.name) + (c.boy ? ",男," : ",女,") + QStringLiteral("%1-%2-%3")
                                     .arg(c.year, 4, 10, QLatin1Char('0'))
                                     .arg(c.month, 2, 10, QLatin1Char('0'))
                                     .arg(c.day, 2, 10, QLatin1Char('0'))
                                     .toStdString() +
                                 ",2024-03-10," + c.weight + "," + c.height + "," + c.seat + "," + c.head + "," +
                                 c.chest + "\n";
        const std::string input = std::string(kHeader) + line;
        std::size_t at = 0;
        // Feeds the reader from the string: each call copies at most size bytes, moves on by the
        // count copied, and returns 0 once the input is used up.
        roster::CsvReader reader([&](char* buffer, std::size_t size) {
            const std::size_t n = std::min(size, input.size() - at);
            std::memcpy(buffer, input.data() + at, n);
            at += n;
            return n;
        });
        std::string out;
        cli::assess_all(reader, {.format = cli::Format::csv, .raw_text = true}, CivilDate{10, 3, 2024}, [&](std::string_view s) { out += s; },
                        [](std::string_view) {});
        const QStringList lines = QString::fromStdString(out).split(QLatin1Char('\n'));
        return lines.value(1).split(QLatin1Char(','));
    }

    // One leading space is dropped, so a window label compares equal with the tool's unpadded
    // cell.
    QString shown(int label) {
        QString text = h->session->results_window()->label(QStringLiteral("Label%1").arg(label))->text();
        if (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
        return text;
    }

private slots:
    void init() { begin(); }
    void cleanup() { end(); }

    void the_same_children_get_the_same_cells() {
        const Child children[] = {
            {"小明", true, 2023, 3, 10, "10.2", "76.0", "47.0", "46.0", "46.0"},
            {"小红", false, 2020, 1, 1, "16.2", "102.0", "58.6", "49", "51.6"},
            {"阿福", true, 2018, 4, 11, "22.5", "118.5", "64.0", "51.0", "57.0"},
            {"婴儿", false, 2024, 1, 9, "3.4", "50.0", "33", "34", "33"},      // no weight-for-height row
            {"小胖", true, 2021, 7, 15, "25.0", "96.5", "55", "49.5", "58"},
            {"空白", false, 2022, 2, 2, "", "", "", "", ""},                       // empty boxes
            {"大明", true, 2016, 1, 1, "22", "120", "60", "50", "55"},           // over seven
        };
        for (const Child& c : children) {
            type_in(c);
            // The over-seven child raises a notice, which must be closed before the form is seen
            // to be gone.
            if (h->session->over_age_notice()) {
                h->session->over_age_notice()->close();
                QTRY_VERIFY(!h->session->over_age_notice());
            }
            QTRY_VERIFY(!h->session->entry_form());
            const QStringList tool = from_the_tool(c);
            // Tool columns 5 and 6 are the age in years and months. From column 7 on, each grid
            // row adds its labels from first_band to grade in order, so any shift in columns fails
            // every later cell.
            QCOMPARE(tool.value(5), shown(kYearsCell));
            QCOMPARE(tool.value(6), shown(kMonthsCell));
            int column = 7;
            for (const GridRow& row : kGridRows)
                for (int n = row.first_band; n <= row.grade; ++n)
                    QVERIFY2(tool.value(column++) == shown(n),
                             qPrintable(QStringLiteral("%1, Label%2: tool \"%3\", window \"%4\"")
                                            .arg(QString::fromUtf8(c.name))
                                            .arg(n)
                                            .arg(tool.value(column - 1), shown(n))));
        }
    }
};

TOVRENAL_UI_TEST_MAIN(BatchMatchesWindowTest)
#include "batch_matches_window_test.moc"
