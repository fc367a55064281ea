/*
 * A dialog for choosing the file to compare with, either from the shared RecentSourceFiles list or
 * by browsing for a new one. Each time it is shown, the list is rebuilt from RecentSourceFiles and
 * its first row is selected. Browse passes the chosen file to AddRecentSourceFile and selects the
 * row that call returns. OK stores the selected row's raw name in CompareFileName. Cancel and
 * Escape both reject, and the rejected signal clears CompareFileName.
 */
#include "buffer/forms/uFileForCompare.h"

#include "buffer/forms/DialogTexts.h"
#include "buffer/forms/FileServDialogs.h"
#include "buffer/uRecentSourceFiles.h"
#include "engine/Global.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfmFileForCompare::TfmFileForCompare(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmFileForCompare");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ListBox1 = new QListWidget(this);
    ListBox1->setMinimumWidth(360);
    btBrowse = new QPushButton(this);
    Button2 = new QPushButton("OK", this);
    Button1 = new QPushButton(this);
    // Browse must not take Enter, so Enter reaches OK, which is the default button.
    btBrowse->setAutoDefault(false);
    Button2->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btBrowse);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto* form = new QVBoxLayout(this);
    form->addWidget(ListBox1);
    form->addLayout(buttons);

    ListBox1->setObjectName("ListBox1");
    btBrowse->setObjectName("btBrowse");
    Button2->setObjectName("Button2");
    Button1->setObjectName("Button1");
    connect(btBrowse, &QPushButton::clicked, this, &TfmFileForCompare::btBrowseClick);
    connect(Button2, &QPushButton::clicked, this, &TfmFileForCompare::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TfmFileForCompare::Button1Click);
    // Escape cancels as the Cancel button does.
    connect(this, &QDialog::rejected, this, [this] { CompareFileName.clear(); });

    const TLanguageGroup window("[COMPARE_WINDOW]");
    setWindowTitle(GroupText(window, 1, "Compare with file"));
    btBrowse->setText(GroupText(window, 2, "Browse"));
    Button1->setText(GroupText(TLanguageGroup(CommonButtonsTag), 2, "Cancel"));
}

void TfmFileForCompare::refill()
{
    ListBox1->clear();
    for (const std::string& name : RecentSourceFiles) {
        auto* item = new QListWidgetItem(Cp1251ToQString(name), ListBox1);
        // The raw code page 1251 name is kept as item data, because the shown text is only a
        // conversion of it.
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
}

void TfmFileForCompare::FormShow()
{
    refill();
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    // With an empty list there is nothing to pick, so OK is disabled until Browse adds a file.
    Button2->setEnabled(ListBox1->count() > 0);
}

void TfmFileForCompare::AddCompareFile(const std::string& name)
{
    const int index = AddRecentSourceFile(RecentSourceFiles, name);
    refill();
    // AddRecentSourceFile returns the row where the name now sits in the list, which refill has
    // just rebuilt.
    ListBox1->setCurrentRow(index);
    Button2->setEnabled(true);
}

void TfmFileForCompare::btBrowseClick()
{
    std::string name;
    SelectDumpFileName(name);
    if (!name.empty())
        AddCompareFile(name);
}

void TfmFileForCompare::Button2Click()
{
    const QListWidgetItem* item = ListBox1->currentItem();
    // The name listed, not the text shown, which cannot hold every name.
    CompareFileName =
        item && item->isSelected() ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
    accept();
}

void TfmFileForCompare::Button1Click()
{
    // Rejecting emits rejected, and the handler connected in the constructor clears
    // CompareFileName.
    reject();
}

void TfmFileForCompare::showEvent(QShowEvent* event)
{
    // The list is refilled before the base class shows the window.
    FormShow();
    QDialog::showEvent(event);
}
