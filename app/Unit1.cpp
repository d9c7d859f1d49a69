#include "app/Unit1.h"

#include "analysis/NumberText.h"
#include "app/AppFont.h"
#include "app/Commands.h"
#include "app/FolderRecord.h"
#include "app/GridView.h"
#include "app/QtFileDialogs.h"
#include "app/SpinEdit.h"
#include "app/Unit2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <limits>

const char* const MainCaption =
    "Calculating Absorption-Inhibition Effect (read two absorbance data and calculate "
    "the effect) by the absinhib project";

TForm1::TForm1(FolderRecord& folders, QWidget* parent)
    : QMainWindow(parent), Folders(folders), OpenDialog1(std::make_unique<QtOpenDialog>()),
      SaveDialog1(std::make_unique<QtSaveDialog>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(MainCaption));
    setFont(WindowFont());
    UseButtonFaceBackground(*this);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Opennmabs0absttoCalculateAll1 =
        File1->addAction(QStringLiteral("&Open_lambda(nm)_Abs(0)_Abs(t)_to_Calculate_All"));
    Opennmabs0absttoCalculateAll1->setObjectName(QStringLiteral("Opennmabs0absttoCalculateAll1"));
    Save1 = File1->addAction(QStringLiteral("&Save"));
    Save1->setObjectName(QStringLiteral("Save1"));
    Exit1 = File1->addAction(QStringLiteral("&Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    // Help sits on the menu bar itself and runs at once, with no submenu.
    Help1 = MainMenu1->addAction(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    setMenuBar(MainMenu1);

    connect(Opennmabs0absttoCalculateAll1, &QAction::triggered, this,
            &TForm1::Opennmabs0absttoCalculateAll1Click);
    connect(Save1, &QAction::triggered, this, &TForm1::Save1Click);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(Help1, &QAction::triggered, this, &TForm1::Help1Click);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);

    StringGrid1 = new StringGridView(Grid, client, LayoutScale());
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(ScaledRect(0, 0, 1337, 657));

    Label5 = AddLabel("Label5", "initial_nm", 683);
    Label6 = AddLabel("Label6", "final_nm", 715);
    Label7 = AddLabel("Label7", "nm_interval", 747);
    Edit3 = AddEdit("Edit3", "360", 680);
    Edit4 = AddEdit("Edit4", "600", 712);

    SpinEdit2 = new SpinEdit(client);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->SetLimits(1, 10000);
    SpinEdit2->SetValue(5);
    SpinEdit2->setGeometry(ScaledRect(592, 744, 121, 24));

    Button2 = new QPushButton(QStringLiteral("save_results"), client);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(ScaledRect(584, 776, 129, 25));
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    setTabOrder(StringGrid1, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, SpinEdit2);
    setTabOrder(SpinEdit2, Button2);
    StringGrid1->setFocus();

    // After a failed command too, the view must show the grid as the command left it.
    Runner.AfterCommand = [this] { StringGrid1->Reload(); };

    PlaceWindow(*this, 32, 35, 1351, 881);
}

TForm1::~TForm1() {
    // The view reads Grid, which as a member dies before the base class deletes the child widgets.
    delete StringGrid1;
}

QLabel* TForm1::AddLabel(const char* name, const char* text, int top) {
    auto* label = new QLabel(QString::fromUtf8(text), centralWidget());
    label->setObjectName(QString::fromUtf8(name));
    // Labels size themselves to their text and keep their right edge just left of their field.
    const QSize hint = label->sizeHint();
    const int right = Scaled(581);
    label->setGeometry(right - hint.width(), Scaled(top), hint.width(), std::max(hint.height(), Scaled(15)));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

QLineEdit* TForm1::AddEdit(const char* name, const char* text, int top) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), centralWidget());
    edit->setObjectName(QString::fromUtf8(name));
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setGeometry(ScaledRect(592, top, 121, 23));
    return edit;
}

FileCommands TForm1::MakeCommands() {
    FileCommands commands(Grid, Spectrum, Folders, *OpenDialog1, *SaveDialog1);
    commands.Edit3Text = [this] { return Edit3->text().toStdString(); };
    commands.Edit4Text = [this] { return Edit4->text().toStdString(); };
    commands.SpinEdit2Value = [this] { return SpinEdit2->Value(); };
    commands.StartBusy = Runner.BusyHook();
    return commands;
}

void TForm1::Exit1Click() {
    // No question and nothing saved: leaving the event loop ends the program.
    QApplication::exit(0);
}

void TForm1::Save1Click() {
    Runner.Run([this] { MakeCommands().SaveFullTable(); });
}

void TForm1::Opennmabs0absttoCalculateAll1Click() {
    Runner.Run([this] { MakeCommands().OpenSpectrum(); });
}

void TForm1::Button2Click() {
    Runner.Run([this] { MakeCommands().SaveResults(); });
}

void TForm1::Help1Click() {
    if (HelpWindow != nullptr) {
        HelpWindow->ShowInFront();
    }
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        SetDecimalMark(DecimalMarkFromEnvironment());
    }
    QMainWindow::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program even while the help window is open.
    event->accept();
    QApplication::quit();
}
