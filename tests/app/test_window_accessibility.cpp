// What assistive technology sees of the window and is told as the board
// changes.

#include "address_space.h"
#include "drop_on.h"
#include "gui_fixture.h"

#include "platform/desktop/display_check.h"
#include "platform/desktop/shell.h"
#include "platform/desktop/x11_wayland/program_environment.h"
#include "platform/widgets/grid_accessible.h"
#include "platform/widgets/screen.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <sys/resource.h>
#include <xcb/xcb.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tessaval;
using tessaval::testing::AddressSpaceInUse;
using tessaval::testing::GuiTest;

namespace {

TEST_F(GuiTest, EveryControlIsNamedAndTheBoardReadsAsATable)
{
    for (QWidget* control : std::vector<QWidget*>{form->Label1, form->Label2, form->StringGrid1, form->OddsFirstBtn,
                                                  form->Memo1, form->EvensFirstBtn, form->StaticText1}) {
        SCOPED_TRACE(control->metaObject()->className());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->Label1)->text(QAccessible::Name), "0 Solutions found");

    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->StringGrid1);
    EXPECT_EQ(board->role(), QAccessible::Table);
    QAccessibleTableInterface* table = board->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(board->childCount(), 16);

    form->StringGrid1->SetCells(2, 1, "13");
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(row * 4 + col);
            QAccessibleInterface* cell = table->cellAt(row, col);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), form->StringGrid1->Cells(col, row));
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
            EXPECT_EQ(cell->tableCellInterface()->columnIndex(), col);
            EXPECT_EQ(board->child(row * 4 + col), cell);
            EXPECT_EQ(board->indexOfChild(cell), row * 4 + col);
            EXPECT_EQ(cell->parent(), board);
        }
    }
    EXPECT_EQ(table->cellAt(1, 2)->text(QAccessible::Name), "13");
    EXPECT_EQ(table->cellAt(4, 0), nullptr);
}

TEST_F(GuiTest, TheWindowIsAWindowAndTheCreditLineALinkWhosePressOpensTheAddress)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Tessaval");

    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(form->StaticText1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), form->StaticText1->text());
    EXPECT_EQ(link->parent(), window);
    EXPECT_FALSE(link->state().focusable) << "no tab stop";
    QAccessibleActionInterface* actions = link->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_FALSE(actions->actionNames().isEmpty());
    EXPECT_EQ(actions->actionNames().first(), QAccessibleActionInterface::pressAction()) << "the default action";

    // The press and a click reach the opener the same way.
    std::vector<std::pair<QWidget*, std::string>> opened;
    platform::SetAddressOpener(
        [&](QWidget* owner, const std::string& address) { opened.emplace_back(owner, address); });
    form->OddsFirstBtn->setFocus();
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    platform::SetAddressOpener(nullptr);
    const std::pair<QWidget*, std::string> expected{form.get(), app::MakerWebAddress};
    EXPECT_EQ(opened, (std::vector<std::pair<QWidget*, std::string>>{expected, expected}));
    EXPECT_EQ(QApplication::focusWidget(), form->OddsFirstBtn) << "the credit line took the focus";
}

TEST_F(GuiTest, OnlyCellsWhoseTextChangesAreAnnouncedButEveryWrittenCellIsRepainted)
{
    // Two solutions as the search reports them, cell by cell. They share
    // four cells with each other, and the first shares one with the
    // numbered board.
    const std::array<std::array<const char*, 16>, 2> reports = {{
        {"1", "16", "7", "6", "2", "3", "10", "13", "11", "8", "9", "4", "12", "5", "14", "15"},
        {"15", "4", "13", "6", "14", "9", "10", "7", "5", "8", "3", "16", "12", "11", "2", "1"},
    }};
    const std::array<std::vector<std::string>, 2> announced = {{
        {"16", "7", "6", "2", "3", "10", "13", "11", "8", "9", "4", "12", "5", "14", "15"},
        {"15", "4", "13", "14", "9", "7", "5", "3", "16", "11", "2", "1"},
    }};

    std::set<std::pair<int, int>> painted;
    const platform::TDrawCellEvent draw = form->StringGrid1->OnDrawCell;
    form->StringGrid1->OnDrawCell = [&](platform::TObject* sender, std::int32_t col, std::int32_t row,
                                        const platform::TRect& rect, platform::TGridDrawState state) {
        painted.emplace(col, row);
        draw(sender, col, row, rect, state);
    };

    // The names of the cells announced as changed.
    std::vector<std::string> announcedCells;
    platform::SetAccessibleEventSink([&](QAccessibleEvent& event) {
        QAccessibleInterface* target = event.accessibleInterface();
        ASSERT_NE(target, nullptr);
        if (event.type() == QAccessible::NameChanged && target->role() == QAccessible::Cell) {
            announcedCells.push_back(target->text(QAccessible::Name).toStdString());
        }
    });
    for (std::size_t report = 0; report < reports.size(); ++report) {
        SCOPED_TRACE(report);
        announcedCells.clear();
        painted.clear();
        for (int i = 0; i < 16; ++i) {
            form->SetBoardCell(i % 4, i / 4, reports[report][static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(announcedCells, announced[report]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return painted.size() == 16; }, 2000)) << painted.size() << " cells painted";
    }

    // A cell written with the text it has is repainted, alone and unannounced.
    announcedCells.clear();
    Settle();
    painted.clear();
    form->SetBoardCell(3, 0, "6");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !painted.empty(); }, 2000));
    EXPECT_EQ(painted, (std::set<std::pair<int, int>>{{3, 0}}));
    EXPECT_TRUE(announcedCells.empty());

    platform::SetAccessibleEventSink(nullptr);
    form->StringGrid1->OnDrawCell = draw;
}

} // namespace
