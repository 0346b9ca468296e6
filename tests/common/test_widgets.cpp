/*
 * Drives the shared GUI widgets with simulated mouse events and checks signals, stored settings
 * and rendered images against literal values. The colour picker tests share a fixture that clears
 * the settings and holds the dialog answers; the colour history is read back both from the
 * settings and from the squares on screen. Drawing is judged by looking for red pixels in grabbed
 * images, so those tests depend on widget sizes and on the exact colour asked for. The cursor test
 * runs blocking work and uses timers to look at the cursor meanwhile.
 */
#include "common/busy_work.h"
#include "common/gui_utils.h"
#include "common/html_delegate.h"
#include "common/widgets.h"
#include "core/project.h"
#include "widget_test_support.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>

using namespace tramola;
using tramola::testing::FakePrompts;

namespace {

// New squares are shown and old ones deleted once events are processed.
void settle() {
    // processEvents() leaves DeferredDelete events in the queue. Without the second call, squares
    // given to deleteLater() would still be children of the picker and findChildren() would return
    // them next to the new ones.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows the picker as a side effect, since the squares must be visible to be counted. The picker
// owns the labels, and a later settle() can delete them once the row has been rebuilt, so fetch
// the list again after a click instead of keeping it.
QList<ClickableColorLabel*> recent_squares(ColorPickerWidget& picker) {
    picker.show();
    settle();
    QList<ClickableColorLabel*> squares;
    for (ClickableColorLabel* label : picker.findChildren<ClickableColorLabel*>()) {
        // the 30 px swatch is the picker's own; the 20 px squares are the recent row
        if (label->width() == 20 && !label->toolTip().isEmpty() && label->isVisibleTo(&picker))
            squares.append(label);
    }
    // findChildren() follows the order of the object tree, not the screen. Sorting by x makes
    // index 0 the leftmost square, which the tests rely on when they click by index.
    std::sort(squares.begin(), squares.end(),
              [](const auto* a, const auto* b) { return a->x() < b->x(); });
    return squares;
}

// Each square carries its colour code as tool tip, so the row can be compared as text, from left
// to right.
QStringList recent_row(ColorPickerWidget& picker) {
    QStringList colors;
    for (const ClickableColorLabel* square : recent_squares(picker))
        colors.append(square->toolTip());
    return colors;
}

// Takes the first push button that findChild() meets; a second button inside the picker could make
// the tests click the wrong one.
QPushButton* code_button(const ColorPickerWidget& picker) {
    return picker.findChild<QPushButton*>();
}

// Tells the swatch from the recent squares by its width of 30 px, so a new swatch size in the
// picker makes this return nullptr.
ClickableColorLabel* swatch(const ColorPickerWidget& picker) {
    for (ClickableColorLabel* label : picker.findChildren<ClickableColorLabel*>())
        if (label->width() == 30)
            return label;
    return nullptr;
}

// The colour history lives in the settings and outlives a picker, so it is cleared before each
// test; otherwise the colours of one test would turn up in the row of the next. prompts_ is built
// with the fixture and so exists before the test body creates a picker.
class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override { tramola::testing::clear_settings(); }
    FakePrompts prompts_;
};

} // namespace

TEST_F(ColorPickerTest, SetColorShowsWithoutSignalOrHistory) {
    ColorPickerWidget picker;
    EXPECT_EQ(picker.get_color(), "#333333");
    // A spy counts only what is emitted after it is connected, so it has to exist before
    // set_color() is called.
    QSignalSpy changed(&picker, &ColorPickerWidget::colorChanged);
    picker.set_color(QStringLiteral("#12ab34"));
    EXPECT_EQ(picker.get_color(), "#12ab34");
    EXPECT_EQ(code_button(picker)->text(), "#12ab34");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(AppSettings().load_recent_colors().isEmpty());
}

TEST_F(ColorPickerTest, DialogChoiceIsLowerCaseFrontOfHistoryAndSignalled) {
    ColorPickerWidget picker(QStringLiteral("#cccccc"));
    QSignalSpy changed(&picker, &ColorPickerWidget::colorChanged);
    // The answers are used in order, one per dialog: the first click gets #A0B0C0, the second
    // #112233. QColor keeps no letter case, so the lower case below comes from turning the colour
    // back into text.
    prompts_.color_answers = {QColor(QStringLiteral("#A0B0C0")), QColor(QStringLiteral("#112233"))};
    QTest::mouseClick(code_button(picker), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "#a0b0c0");
    EXPECT_EQ(prompts_.of_kind("color").at(0).text, "#cccccc"); // opened on the current colour
    EXPECT_EQ(picker.get_color(), "#a0b0c0");

    QTest::mouseClick(swatch(picker), Qt::LeftButton); // the swatch opens the dialog as well
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(recent_row(picker), QStringList({"#112233", "#a0b0c0"}));
}

TEST_F(ColorPickerTest, RecentRowMovesRepeatsToFrontAndKeepsTen) {
    ColorPickerWidget picker;
    // The number is padded to two decimal digits, so the eleven answers run from #000000 to
    // #000010, one more than the row holds.
    for (int i = 0; i < 11; ++i)
        prompts_.color_answers.push_back(
            QColor(QStringLiteral("#0000%1").arg(i, 2, 10, QChar('0'))));
    for (int i = 0; i < 11; ++i)
        QTest::mouseClick(code_button(picker), Qt::LeftButton);
    QStringList row = recent_row(picker);
    ASSERT_EQ(row.size(), 10);
    EXPECT_EQ(row.first(), "#000010");
    EXPECT_FALSE(row.contains("#000000")); // the oldest was pushed out

    // a click on a recent square applies it, also when it is the current colour
    QSignalSpy changed(&picker, &ColorPickerWidget::colorChanged);
    ASSERT_EQ(recent_squares(picker).size(), 10);
    // The row reads #000010, #000009, #000008, #000007, #000006 and so on, so index 4 is #000006.
    // That click moves it to the front, and the next click on index 0 hits the same colour again,
    // which must still be signalled.
    QTest::mouseClick(recent_squares(picker).at(4), Qt::LeftButton);
    QTest::mouseClick(recent_squares(picker).at(0), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), "#000006");
    EXPECT_EQ(changed.at(1).at(0).toString(), "#000006");
    row = recent_row(picker);
    EXPECT_EQ(row.size(), 10);
    EXPECT_EQ(row.count("#000006"), 1);
    EXPECT_EQ(row.first(), "#000006");
}

TEST_F(ColorPickerTest, DisabledOrCancelledChangesNothing) {
    // Puts one square into the row, so that there is something to click while the picker is
    // disabled.
    AppSettings().add_recent_color(QStringLiteral("#445566"));
    ColorPickerWidget picker(QStringLiteral("#ffffff"));
    QSignalSpy changed(&picker, &ColorPickerWidget::colorChanged);
    picker.show();

    picker.setEnabled(false);
    // An answer is waiting although no dialog may open: if one did, the red would be taken and the
    // checks on colour and signals would notice.
    prompts_.color_answers = {QColor(Qt::red)};
    QTest::mouseClick(code_button(picker), Qt::LeftButton);
    QTest::mouseClick(swatch(picker), Qt::LeftButton);
    ASSERT_EQ(recent_squares(picker).size(), 1);
    QTest::mouseClick(recent_squares(picker).at(0), Qt::LeftButton);
    EXPECT_TRUE(prompts_.of_kind("color").isEmpty());

    picker.setEnabled(true);
    // An invalid QColor stands for a cancelled dialog. The assignment also drops the red answer
    // that was left unused.
    prompts_.color_answers = {QColor()}; // cancelled
    QTest::mouseClick(code_button(picker), Qt::LeftButton);
    EXPECT_EQ(prompts_.of_kind("color").size(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(picker.get_color(), "#ffffff");
    EXPECT_EQ(AppSettings().load_recent_colors(), QStringList({"#445566"}));
}

TEST(ClickableColorLabelTest, ReportsLeftPressesOnly) {
    ClickableColorLabel label;
    QSignalSpy clicked(&label, &ClickableColorLabel::clicked);
    // Only presses are sent and no releases, so the single signal has to come from the left press
    // itself.
    QTest::mousePress(&label, Qt::RightButton);
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(ColorSquareTest, FillsWithHexColorsOnly) {
    const QImage red = create_color_square_pixmap(QStringLiteral("#ff0000"), 12).toImage();
    EXPECT_EQ(red.size(), QSize(12, 12));
    EXPECT_EQ(red.pixelColor(6, 6), QColor(255, 0, 0));
    EXPECT_EQ(create_color_square_pixmap(QStringLiteral("#ABCDEF")).toImage().pixelColor(0, 0),
              QColor(0xab, 0xcd, 0xef));
    // Anything but # and six hex digits leaves the pixmap transparent, hence alpha 0. QColor
    // itself would accept "red", "#fff" and "#ff000080", so the function has to be stricter than
    // QColor.
    for (const char* bad : {"red", "#fff", "#ff000080", "", "#gg0000"})
        EXPECT_EQ(
            create_color_square_pixmap(QString::fromLatin1(bad)).toImage().pixelColor(3, 3).alpha(),
            0)
            << bad;
}

namespace {

// Rows that the line covers, and the longest gap along the middle row.
struct DrawnLine {
    int rows = 0;
    int longest_gap = 0;
};

// Renders the sample without showing it and measures the picture. A row counts once as soon as one
// of its pixels is red, so rows equals the thickness of a level line. The outermost pixels on each
// side are not looked at.
DrawnLine draw(const QString& weight, const QString& style) {
    LineSampleWidget sample;
    sample.set_line_properties(QStringLiteral("#ff0000"), weight, style);
    const QImage image = sample.grab().toImage();
    // The match is exact: a pixel blended at the edge of an antialiased line would not count as
    // part of it.
    auto is_line = [&](int x, int y) { return image.pixelColor(x, y) == QColor(255, 0, 0); };
    DrawnLine line;
    for (int y = 1; y < image.height() - 1; ++y) {
        bool hit = false;
        for (int x = 1; x < image.width() - 1 && !hit; ++x)
            hit = is_line(x, y);
        line.rows += hit ? 1 : 0;
    }
    int gap = 0;
    // Counts runs of pixels without line: line, blank, blank, line gives 0, 1, 2, 0 and a longest
    // gap of 2. The scan keeps 12 px away from both ends, so the blank space beside the line is
    // not taken for a gap.
    for (int x = 12; x < image.width() - 12; ++x) {
        gap = is_line(x, image.height() / 2) ? 0 : gap + 1;
        line.longest_gap = std::max(line.longest_gap, gap);
    }
    return line;
}

} // namespace

TEST(LineSampleWidgetTest, PenFollowsWeightAndStyleWithFallbacks) {
    struct Case {
        const char* weight;
        const char* style;
        int rows;
        bool gaps;
    };
    // The expected rows are the pen widths 1, 2 and 3. The last case has an unknown weight and an
    // unknown style and must look like normal and solid.
    const Case cases[] = {
        {"thin", "solid", 1, false}, {"normal", "solid", 2, false}, {"bold", "solid", 3, false},
        {"bold", "dashed", 3, true}, {"normal", "dotted", 2, true}, {"huge", "wavy", 2, false},
    };
    for (const Case& c : cases) {
        const DrawnLine line = draw(QString::fromLatin1(c.weight), QString::fromLatin1(c.style));
        EXPECT_EQ(line.rows, c.rows) << c.weight << " " << c.style;
        EXPECT_EQ(line.longest_gap > 0, c.gaps) << c.weight << " " << c.style;
    }
    LineSampleWidget sample;
    EXPECT_EQ(sample.size(), QSize(120, 30));
}

TEST(AccordionWidgetTest, ExpandsTogglesAndReplacesContent) {
    AccordionWidget accordion(QStringLiteral("期間"));
    accordion.show();
    QSignalSpy toggled(&accordion, &AccordionWidget::toggled);
    EXPECT_FALSE(accordion.is_expanded());
    EXPECT_FALSE(accordion.content_widget()->isVisible());
    EXPECT_EQ(accordion.title(), "期間");

    // The second call changes nothing but is still signalled, hence a count of 2 here and of 3
    // after the click on the header.
    accordion.set_expanded(true);
    accordion.set_expanded(true);
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_TRUE(accordion.content_widget()->isVisible());

    // New content takes over the current state: set while expanded it is shown at once, and the
    // label set at the end, while collapsed, stays hidden.
    auto* replacement = new QLabel(QStringLiteral("中身"));
    accordion.set_content_widget(replacement);
    EXPECT_EQ(accordion.content_widget(), replacement);
    EXPECT_TRUE(replacement->isVisible());

    QTest::mouseClick(accordion.header_button(), Qt::LeftButton);
    EXPECT_FALSE(accordion.is_expanded());
    EXPECT_FALSE(replacement->isVisible());
    ASSERT_EQ(toggled.count(), 3);
    EXPECT_FALSE(toggled.at(2).at(0).toBool());

    auto* hidden = new QLabel(QStringLiteral("閉じたまま"));
    accordion.set_content_widget(hidden);
    EXPECT_FALSE(hidden->isVisible());
}

namespace {

// Reads through pixelColor(), so the count does not depend on the image format that grab()
// returns.
int count_pixels(const QImage& image, const std::function<bool(const QColor&)>& test) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

QImage render_list(const QString& html) {
    QListWidget list;
    // setItemDelegate() does not take ownership; the list as parent deletes the delegate.
    list.setItemDelegate(new HtmlDelegate(&list));
    list.resize(200, 80);
    list.addItem(html);
    list.show();
    // Lets the show and layout events run, so that the item has its place before the picture is
    // taken.
    QApplication::processEvents();
    return list.grab().toImage();
}

// Leaves some room around pure red, because the edges of drawn text are blended with the
// background.
bool reddish(const QColor& c) {
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

} // namespace

TEST(HtmlDelegateTest, DrawsMarkupAndLoadsNoFiles) {
    EXPECT_GT(
        count_pixels(render_list(QStringLiteral("<span style=\"color:#ff0000\">赤い列車</span>")),
                     reddish),
        10);

    // A file that an <img> names is never read: nothing red appears.
    QTemporaryDir dir;
    const QString image_path = dir.filePath(QStringLiteral("red.png"));
    QImage red(24, 24, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Without the file on disk the checks below would pass for the wrong reason. A loaded picture
    // would add up to 24 x 24 = 576 red pixels, so a count of 0 is a clear answer.
    ASSERT_TRUE(red.save(image_path));
    for (const QString& src : {image_path, QStringLiteral("file://") + image_path}) {
        const QString html =
            QStringLiteral("<img src=\"%1\" width=\"24\" height=\"24\">x").arg(src);
        EXPECT_EQ(count_pixels(render_list(html), reddish), 0) << src.toStdString();
    }

    QListWidget list;
    HtmlDelegate delegate;
    list.addItem(QStringLiteral("<b>本線</b>"));
    // No view calls the delegate here, so the option gets its palette and font metrics from the
    // list by hand.
    QStyleOptionViewItem option;
    option.initFrom(&list);
    const QSize hint = delegate.sizeHint(option, list.model()->index(0, 0));
    EXPECT_GT(hint.width(), 0);
    EXPECT_GT(hint.height(), 4);
}

// GoogleTest registers tests during static initialisation, before main() runs, so the test defined
// below is run as well.
int main(int argc, char** argv) {
    return tramola::testing::run_widget_tests(argc, argv);
}

// Long work shows the busy cursor while the window goes on running its events; short work
// never does; a failure reaches the caller and the cursor is back either way.
TEST(RunBusy, BusyCursorOnlyForLongWork) {
    // The timer fires only if events are processed in the meantime; if not, `seen` stays empty and
    // the comparison fails. The lambda keeps a reference to the caller's variable, so the work
    // must last longer than `ms`.
    auto cursor_at = [](int ms, std::optional<Qt::CursorShape>& seen) {
        QTimer::singleShot(ms, [&seen] {
            const QCursor* c = QApplication::overrideCursor();
            seen = c ? c->shape() : Qt::ArrowCursor;
        });
    };
    std::optional<Qt::CursorShape> during;
    // msleep() blocks its own thread, so the timer can fire in time only if the work runs on
    // another one. The two samples bracket the delay: the busy cursor must be there after 700 ms
    // and must not be there after 100 ms.
    cursor_at(700, during);
    run_busy(nullptr, [] { QThread::msleep(1000); });
    EXPECT_EQ(during, Qt::WaitCursor) << "timers ran and saw the busy cursor";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    std::optional<Qt::CursorShape> quick;
    cursor_at(100, quick);
    run_busy(nullptr, [] { QThread::msleep(300); });
    EXPECT_EQ(quick, Qt::ArrowCursor);

    // The exception has to arrive with its own type, so that callers can catch it as if they had
    // called the work directly.
    EXPECT_THROW(run_busy(nullptr, [] { throw ProjectSaveError("No space left on device"); }),
                 ProjectSaveError);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
