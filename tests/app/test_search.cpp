/*
 * Exercises the train-number search, once by calling matching_train_columns and otherwise through
 * the search bar of a window. The fixture connects one two-row model and one table view to that
 * window, so typed text, the arrow buttons and a model reset all act on shared state. The tests
 * read the outcome back from the view's current cell, the counter label and the two buttons.
 */
#include "app_test_support.h"

#include <QAbstractTableModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace tramola;
using namespace tramola::testing;

namespace {

// A grid whose row 0 holds the train numbers, as the timetable model's does; a new set of
// numbers is one model reset, as a rebuild of the grid is.
class NumberModel : public QAbstractTableModel {
public:
    void set_numbers(const QStringList& numbers) {
        beginResetModel();
        numbers_ = numbers;
        endResetModel();
    }
    int rowCount(const QModelIndex& = QModelIndex()) const override { return 2; }
    int columnCount(const QModelIndex& = QModelIndex()) const override {
        return int(numbers_.size());
    }
    // Row 1 has no data, and an empty number gives a null QVariant instead of an empty string.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole || index.row() != 0)
            return {};
        return numbers_[index.column()].isEmpty() ? QVariant() : QVariant(numbers_[index.column()]);
    }
    // Drops the value and only announces the change: what the window needs from an edit here is
    // the signal, not a stored text.
    bool setData(const QModelIndex& index, const QVariant&, int = Qt::EditRole) override {
        Q_EMIT dataChanged(index, index);
        return true;
    }

private:
    QStringList numbers_;
};

class SearchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window_ = start_window(fixture("shell_plan.tramola"));
        // "12" occurs in columns 0, 1, 2 and 4. Column 3 is the non-matching start for the arrow
        // test, and the last two columns are blank.
        set_numbers({"1201", "M12", "m12", "300", "512", "", ""});
        // setModel gives the view a new selection model, so a connection to current-cell changes
        // made before it would stay on the old one.
        view_.setModel(&model_);
        window_->_connect_timetable_grid(&model_, &view_);
    }

    void set_numbers(const QStringList& numbers) { model_.set_numbers(numbers); }

    void search(const QString& text) { window_->search_bar()->search_edit()->setText(text); }
    int current_column() const { return view_.currentIndex().column(); }
    QString counter() const { return window_->search_bar()->counter_label()->text(); }
    QString counter_style() const { return window_->search_bar()->counter_label()->styleSheet(); }
    // One disabled button is enough for false, so a test that must know both are disabled asks
    // each button.
    bool arrows_enabled() const {
        return window_->search_bar()->next_button()->isEnabled() &&
               window_->search_bar()->prev_button()->isEnabled();
    }

    // Members are destroyed in reverse order: the view first, then the model it shows, and the
    // window connected to both last.
    std::unique_ptr<MainWindow> window_;
    NumberModel model_;
    QTableView view_;
};

} // namespace

TEST_F(SearchTest, MatchingIsTrimmedCaseSensitiveSubstring) {
    struct Case {
        const char* query;
        QList<int> columns;
    };
    // The full-width digits match nothing, so character widths are not folded. Blank queries give
    // no columns, although an empty string is a substring of every number.
    const Case cases[] = {
        {" 12 ", {0, 1, 2, 4}},
        {"12", {0, 1, 2, 4}},
        {"M12", {1}},
        {"m12", {2}},
        {"１２", {}},
        {"", {}},
        {"   ", {}},
        {"9", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matching_train_columns(&model_, QString::fromUtf8(c.query)), c.columns)
            << c.query;
}

TEST_F(SearchTest, TypingJumpsToTheFirstMatchAndCounts) {
    search(QStringLiteral("1"));
    EXPECT_EQ(current_column(), 0);
    view_.setCurrentIndex(model_.index(1, 4));
    search(QStringLiteral("M1")); // each further character jumps to the first match again
    EXPECT_EQ(current_column(), 1);
    EXPECT_EQ(counter(), "1/1");
    EXPECT_TRUE(counter_style().contains("#333333"));
    EXPECT_TRUE(arrows_enabled());

    search(QStringLiteral("M19"));
    EXPECT_EQ(counter(), "該当無し");
    EXPECT_TRUE(counter_style().contains("#cc3333"));
    EXPECT_FALSE(window_->search_bar()->next_button()->isEnabled());
    EXPECT_FALSE(window_->search_bar()->prev_button()->isEnabled());
    EXPECT_EQ(current_column(), 1);

    // A query that trims to nothing is not a failed search: the counter is empty and has its own
    // colour.
    search(QStringLiteral(" "));
    EXPECT_EQ(counter(), "");
    EXPECT_TRUE(counter_style().contains("#555555"));
    EXPECT_FALSE(arrows_enabled());
    EXPECT_TRUE(counter_style().contains("12px"));
}

TEST_F(SearchTest, ArrowsStepThroughMatchesAndWrap) {
    search(QStringLiteral("12")); // matches 0, 1, 2, 4
    ASSERT_EQ(current_column(), 0);
    EXPECT_EQ(counter(), "1/4");
    QList<int> visited;
    for (int i = 0; i < 4; ++i) {
        window_->search_bar()->next_button()->click();
        visited.append(current_column());
    }
    EXPECT_EQ(visited, QList<int>({1, 2, 4, 0}));
    window_->search_bar()->prev_button()->click();
    EXPECT_EQ(current_column(), 4);
    EXPECT_EQ(counter(), "4/4");

    // from a column that does not match
    view_.setCurrentIndex(model_.index(1, 3));
    EXPECT_EQ(counter(), "-/4");
    window_->search_bar()->next_button()->click();
    EXPECT_EQ(current_column(), 4);
    // The step goes by column whatever the row: from column 3, next led to 4 and previous leads to
    // 2.
    view_.setCurrentIndex(model_.index(0, 3));
    window_->search_bar()->prev_button()->click();
    EXPECT_EQ(current_column(), 2);

    // without a current cell: next takes the first match, previous the last
    view_.setCurrentIndex(QModelIndex());
    window_->search_bar()->prev_button()->click();
    EXPECT_EQ(current_column(), 4);
    view_.setCurrentIndex(QModelIndex());
    window_->search_bar()->next_button()->click();
    EXPECT_EQ(current_column(), 0);
}

TEST_F(SearchTest, ARebuiltGridRecountsWithoutMovingTheCurrentCell) {
    search(QStringLiteral("12"));
    EXPECT_EQ(counter(), "1/4");
    // The reset clears the current index, so the counter has no position to show, while the kept
    // query is found again in 120 and 412.
    set_numbers({"300", "120", "412", ""});
    EXPECT_FALSE(view_.currentIndex().isValid());
    EXPECT_EQ(counter(), "-/2");
    EXPECT_TRUE(arrows_enabled());

    // editing a cell of the grid marks the project modified
    EXPECT_FALSE(window_->is_modified);
    model_.setData(model_.index(1, 0), QStringLiteral("x"));
    EXPECT_TRUE(window_->is_modified);
}
