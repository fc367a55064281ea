/*
 * Loads a module file, plans its controls with PlanModule, builds them on a container with
 * TParameterControls, and checks the result. The tests cover the order and geometry of the built
 * widgets, the tags that track each control's value, and how values from a run are written back
 * and applied. They also check rebuilds started from a control's own click handler, the device
 * menu built from the same plan, and the command text derived from each kind of sender.
 */
#include "app/forms/MainModule.h"

#include "buffer/forms/uHexEditor.h"
#include "engine/Global.h"

#include "Screenshot.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Module text with three menu entries and one control of each interface kind; the positions, sizes
// and defaults asserted below follow from its numbers, e.g. the button given y 62 and height 20 is
// expected at y 67 with height 25.
const char* const EveryKind = "[MENU]\n"
                              "READ = \"&Read\", READBUTTON, \"Read chip\", Ctrl+R;\n"
                              "WRITE = \"&Write\", WRITEBUTTON, \"Write chip\", Ctrl+W;\n"
                              "BLANK = \"&Blank check\";\n"
                              "[INTERFACE]\n"
                              "CHECKBOX(VERIFY, \"Verify after write\", 8, 8, 1);\n"
                              "COMBOBOX(sel, Mode, 8, 36, 90, Fast, Slow, 1);\n"
                              "HEXEDIT(Key, \"Key\", 180, 36, 4);\n"
                              "DIGIT(n, Count, 8, 66, 0x10);\n"
                              "BUTTON(CLEAR, \"Clear all\", 180, 62, 90, 20);\n";

// A loaded module, its plan and its controls built on a container.
struct Built {
    // Members are destroyed in reverse order, so controls, plan and module go first and window
    // last, deleting container and every widget built on it.
    TempDir dir;
    QWidget window;
    // Owned by window as its child; nothing else deletes it.
    QWidget* container = new QWidget(&window);
    TModuleInfo module;
    TModulePlan plan;
    TParameterControls controls;

    explicit Built(const std::string& text = EveryKind)
    {
        WriteFileBytes(dir.file("m.chl"), text);
        module.LoadFromFile(dir.file("m.chl"));
        // Metrics come from window, so planned sizes follow that widget's font.
        plan = PlanModule(module, WorkParamDefault, TWidgetMetrics(&window));
        controls.Build(container, plan.Controls);
        // Sized to the planned height so the check that every control lies inside the window can
        // hold.
        container->resize(420, plan.PanelHeight);
        window.resize(420, plan.PanelHeight);
    }
    // Looks the control up by object name among the container's descendants; gives nullptr when no
    // child has that name and type.
    template <class T> T* control(const char* name) const { return container->findChild<T*>(name); }
};

// Runs the deletions posted with deleteLater, so a QPointer to a rebuilt widget or action reads
// null afterwards.
void DeleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(MainModuleForm, BuildsEveryKindInCreationOrder)
{
    Built b;
    ASSERT_EQ(b.controls.Count(), 5);
    QStringList order;
    // Children come in creation order; labels carry no object name and are recorded by their text,
    // which shows each label created just before its control.
    for (QObject* child : b.container->children())
        order << (child->objectName().isEmpty() ? QString("label:") + qobject_cast<QLabel*>(child)->text()
                                                 : child->objectName());
    EXPECT_EQ(order, (QStringList{"VERIFY", "label:Mode", "sel", "label:Key", "Key", "label:Count", "n", "btCLEAR"}));

    auto* verify = b.control<QCheckBox>("VERIFY");
    ASSERT_TRUE(verify);
    EXPECT_TRUE(verify->isChecked());
    // The checkbox declared at y 8 is expected 5 pixels lower, at 13.
    EXPECT_EQ(verify->geometry().topLeft(), QPoint(8, 13));
    EXPECT_EQ(ControlTag(verify), 1u);

    auto* sel = b.control<QComboBox>("sel");
    ASSERT_TRUE(sel);
    EXPECT_EQ(sel->count(), 2);
    EXPECT_EQ(sel->currentText(), "Slow");
    // The high nibble gives the kind and the rest the value: 0x1 with index 1 here, 0x2 with a
    // length of 4 for the hex edit, 0x3 with 0x10 for the digit, and plain 1 for the checked box.
    EXPECT_EQ(ControlTag(sel), 0x10000001u);
    const QWidget* modeLabel = b.controls.Label(1);
    // The combo box sits 6 pixels right of its label and 3 pixels above it.
    EXPECT_EQ(sel->x(), modeLabel->x() + modeLabel->width() + 6);
    EXPECT_EQ(sel->y(), modeLabel->y() - 3);
    EXPECT_EQ(sel->width(), 90);

    auto* key = b.control<THexEdit>("Key");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->text(), "00 00 00 00");
    EXPECT_EQ(ControlTag(key), 0x20000004u);
    EXPECT_GE(key->width(), key->fontMetrics().horizontalAdvance(key->text()));

    auto* n = b.control<QLineEdit>("n");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->text(), "0X10");
    EXPECT_EQ(ControlTag(n), 0x30000010u);
    EXPECT_EQ(n->width(), 100);

    auto* clear = b.control<QPushButton>("btCLEAR");
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->text(), "Clear all");
    EXPECT_EQ(clear->geometry(), QRect(180, 67, 90, 25));
    // Button bottom 67 + 25 = 92, plus 7 and 7 more, gives a panel 106 pixels high.
    EXPECT_EQ(b.plan.PanelHeight, 67 + 25 + 7 + 7);

    // Every control shows, whole, inside the panel.
    b.window.show();
    for (QObject* child : b.container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(b.window.rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_TRUE(SaveScreenshot(b.window, "module_panel"));
}

TEST(MainModuleForm, ChangesKeepTheTagsCurrent)
{
    Built b;
    b.window.show();
    auto* verify = b.control<QCheckBox>("VERIFY");
    // Clicking at x 5 hits the box itself rather than its text.
    QTest::mouseClick(verify, Qt::LeftButton, {}, QPoint(5, verify->height() / 2));
    EXPECT_FALSE(verify->isChecked());
    EXPECT_EQ(ControlTag(verify), 0u);

    auto* sel = b.control<QComboBox>("sel");
    sel->setCurrentIndex(0);
    EXPECT_EQ(ControlTag(sel), 0x10000000u);

    auto* n = b.control<QLineEdit>("n");
    n->setFocus();
    n->selectAll();
    QTest::keyClicks(n, "300");
    EXPECT_EQ(n->text(), "300");
    // 300 is 0x12C, so the digit's tag becomes 0x3000012C as soon as the text changes.
    EXPECT_EQ(ControlTag(n), 0x3000012Cu);
    // Letters, blanks and signs never reach the edit.
    QTest::keyClicks(n, "a- x/");
    EXPECT_EQ(n->text(), "300");
    QTest::keyClick(n, Qt::Key_Backspace);
    EXPECT_EQ(n->text(), "30");
    EXPECT_EQ(ControlTag(n), 0x3000001Eu);
}

TEST(MainModuleForm, RunValuesComeBackIntoTheControls)
{
    Built b;
    TStringList list;
    // Entry 2 is the hex edit: its line holds ".Key:" and the text, and its object holds the tag.
    FillModuleParameters(b.controls.States(), {0, false, false, WorkParamDefault}, list);
    ASSERT_EQ(list[2], ".Key:00 00 00 00");
    ASSERT_EQ(list.Objects(2), 0x20000004u);
    // What a script leaves behind.
    list.SetObject(list.IndexOf("VERIFY"), 0);
    list.SetObject(list.IndexOf("sel"), 7);
    // The name is written as KEY, yet the edit named Key still takes the new bytes.
    list[2] = ".KEY:01 02 03 04";
    list.SetObject(list.IndexOf("n"), 300);
    list.SetObject(list.IndexOf("btCLEAR"), 9);

    std::vector<TControlState> states = b.controls.States();
    // Values go first into a copy of the states and reach the widgets only through Apply.
    WriteBackControls(list, states);
    b.controls.Apply(states);

    EXPECT_FALSE(b.control<QCheckBox>("VERIFY")->isChecked());
    EXPECT_EQ(ControlTag(b.control<QCheckBox>("VERIFY")), 0u);
    EXPECT_EQ(b.control<QComboBox>("sel")->currentIndex(), 1); // clamped to the last item
    EXPECT_EQ(ControlTag(b.control<QComboBox>("sel")), 0x10000001u);
    EXPECT_EQ(b.control<THexEdit>("Key")->text(), "01 02 03 04");
    // After write-back the digit shows 0x and four hex digits: 300 becomes "0x012C".
    EXPECT_EQ(b.control<QLineEdit>("n")->text(), "0x012C");
    EXPECT_EQ(ControlTag(b.control<QLineEdit>("n")), 0x3000012Cu);
    // The button's tag stays 0 whatever value the list carries for it.
    EXPECT_EQ(ControlTag(b.control<QPushButton>("btCLEAR")), 0u);
}

// A module button may switch the module: the rebuild runs under the
// button's own click handler and deletes that button.
TEST(MainModuleForm, RebuildFromAButtonsOwnClick)
{
    Built b;
    b.window.show();
    QPointer<QPushButton> old = b.control<QPushButton>("btCLEAR");
    int clicks = 0;
    QObject::connect(&b.controls, &TParameterControls::ButtonClicked, [&](QPushButton* sender) {
        EXPECT_EQ(SenderCommandText(sender), "btCLEAR|Clear all");
        ++clicks;
        // Rebuilding inside the click leaves the old button alive but hidden, and the container
        // holds one btCLEAR, until deferred deletes run.
        b.controls.Build(b.container, b.plan.Controls);
    });
    QTest::mouseClick(old, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(old); // still there until control is back in the loop
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(b.container->findChildren<QPushButton*>("btCLEAR").size(), 1);
    DeleteLaterNow();
    EXPECT_FALSE(old);
    // Eight children again: five controls and three labels.
    EXPECT_EQ(b.container->children().size(), 8);

    QPushButton* fresh = b.control<QPushButton>("btCLEAR");
    ASSERT_TRUE(fresh);
    QTest::mouseClick(fresh, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    DeleteLaterNow();
}

TEST(MainModuleForm, DeviceMenuWithShortcutsRebuiltFromItsOwnItem)
{
    Built b;
    QMenu menu;
    TDeviceMenuActions actions = BuildDeviceMenu(&menu, b.plan);
    // One entry per [MENU] line; READ and WRITE carry Ctrl shortcuts, BLANK has none.
    ASSERT_EQ(actions.Entries.size(), 3u);
    EXPECT_EQ(actions.Entries[0]->objectName(), "mnREAD");
    EXPECT_EQ(actions.Entries[0]->text(), "&Read");
    EXPECT_EQ(actions.Entries[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(actions.Entries[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_TRUE(actions.Entries[2]->shortcut().isEmpty());
    EXPECT_EQ(actions.Parameters, nullptr);
    EXPECT_EQ(actions.PinTester, nullptr);
    // A menu item's command text is its text, ampersand included.
    EXPECT_EQ(SenderCommandText(actions.Entries[1]), "&Write");

    QPointer<QAction> old = actions.Entries[0];
    // The menu is rebuilt from the handler of its own first item; the old action leaves the menu
    // at once but is deleted only when deferred deletes run.
    QObject::connect(old, &QAction::triggered, [&] { actions = BuildDeviceMenu(&menu, b.plan); });
    old->trigger();
    EXPECT_EQ(menu.actions().size(), 3);
    EXPECT_FALSE(menu.actions().contains(old.data()));
    DeleteLaterNow();
    EXPECT_FALSE(old);

    // With a [DESCRIPTION] pin line and an [INTERFACE WINDOW] section, the menu also gets
    // Parameters and Pin tester, each after a separator.
    Built window("[DESCRIPTION]\nGND = 4;\n[MENU]\nREAD = Read;\n[INTERFACE WINDOW]\nCHECKBOX(a, A, 1, 2, 1);\n");
    actions = BuildDeviceMenu(&menu, window.plan);
    // Flushes the actions dropped when the same menu was rebuilt for the second module.
    DeleteLaterNow();
    ASSERT_TRUE(actions.Parameters && actions.PinTester);
    QStringList items;
    for (QAction* a : menu.actions())
        items << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Read", "-", "Parameters", "-", "Pin tester"}));
}

TEST(MainModuleForm, SenderKinds)
{
    QAction action("&Write");
    QToolButton tool;
    tool.setText("&Read");
    QPushButton push("Clear all");
    push.setObjectName("btCLEAR");
    QLabel label("x");
    EXPECT_EQ(SenderKind(&action), TSenderKind::MenuItem);
    EXPECT_EQ(SenderCommandText(&tool), "&Read");
    // A push button's command text joins its object name and text with '|'; a label or nullptr
    // gives an empty string.
    EXPECT_EQ(SenderCommandText(&push), "btCLEAR|Clear all");
    EXPECT_EQ(SenderCommandText(&label), "");
    EXPECT_EQ(SenderCommandText(nullptr), "");
}


} // namespace
