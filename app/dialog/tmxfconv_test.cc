/*
 * Runs the conversion dialog and the style set-up on Qt's offscreen platform and compares labels,
 * boxes and written files with literal expectations. A dialog test first has its arguments parsed
 * into globals such as mxfFile, qifFile, reportFile and forTarget, and then builds a dialog that
 * reads them, so the order matters. The Dialog wrapper answers message boxes from a callback, so
 * no modal box blocks, and further callbacks stand in for the file dialog, folder dialog and
 * viewer. Widgets are found by object name, either "ctl" plus an id or a word. Settings,
 * environment, palette and style sheet outlive a single test, so tests that change them put them
 * back.
 */
#include "app/dialog/tmxfconv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <cstdlib>

#include "app/convert_main.h"
#include "app/dialog/tmxfconvapp.h"
#include "app/tarnwick.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/testutil.h"

namespace {

// The id must belong to a QLabel: findChild returns null for any other widget, and the result is
// used unchecked.
QString text(const QWidget& w, int id) {
  return w.findChild<QLabel*>(QString("ctl%1").arg(id))->text();
}
bool enabled(const QWidget& w, int id) {
  return w.findChild<QPushButton*>(QString("ctl%1").arg(id))->isEnabled();
}

// Fills the global names as start-up does. The argv entries point into args, which outlives the
// scan. An empty list still passes the program name and serves to reset the names left by an
// earlier call.
void commandLine(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"tarnwick"};
  for (const auto& a : args) argv.push_back(a.c_str());
  scanCmdLine(static_cast<int>(argv.size()), argv.data());
}

// A dialog whose boxes are recorded and answered with `answer`.
struct Dialog {
  // The callback captures this, so a Dialog must stay where it was built. The answer defaults to
  // No, so the closing question of a run does not start the report viewer.
  explicit Dialog(int answer = kIdNo) {
    convWin = &dlg;
    dlg.setBoxAnswer([this, answer](const QString& t, const QString& c, unsigned style) {
      boxes.push_back((c + "|" + t + "|" + QString::number(style)).toStdString());
      // The style mixes the button type with an icon, so the type is masked out first. Style 36 is
      // a yes/no box and gets the chosen answer; styles 16 and 48 get OK.
      return (style & kMbTypeMask) == kMbYesNo ? answer : kIdOk;
    });
    dlg.show();
  }
  // The body runs before dlg is destroyed, so convWin does not point to a dead dialog. With
  // several Dialogs alive, the one built last is the registered one.
  ~Dialog() { convWin = nullptr; }
  TMXFConv dlg;
  std::vector<std::string> boxes;
};

// The grid's ids by section: row label, records, comments, alerts.
struct GridIds {
  int label, records, comments, alerts;
};
// Indexed from 0, while updateStats and stats count sections from 1: section 5, Transactions, is
// entry 4 with the ids 294, 280, 264 and 265. The ids follow no sequence, hence a table.
constexpr GridIds kGridIds[5] = {{290, 289, 276, 272},
                                 {291, 263, 277, 273},
                                 {292, 288, 278, 274},
                                 {293, 281, 279, 275},
                                 {294, 280, 264, 265}};

// Joins four texts with three spaces. A row that is not shown has four empty labels and so reads
// as exactly three spaces, which the tests below compare with.
std::string row(const QWidget& w, int label, int records, int comments, int alerts) {
  return (text(w, label) + " " + text(w, records) + " " + text(w, comments) + " " + text(w, alerts))
      .toStdString();
}

TEST(Dialog, TitleFlagsAndControls) {
  commandLine({});
  Dialog d;
  EXPECT_EQ("Tarnwick File Conversion Utility", d.dlg.windowTitle().toStdString());
  EXPECT_FALSE(d.dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(d.dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(d.dlg.minimumSize(), d.dlg.maximumSize());  // cannot be resized
  // The expected geometry is worked out here from the font, so the test holds for whatever font
  // the machine supplies.
  const QFontMetrics fm(d.dlg.font());
  // The average character width, rounded: 52 letters divided by 26 gives twice the average, and
  // adding 1 before halving rounds up. An alphabet 390 pixels wide gives 15, then 16 / 2 = 8.
  const int bx =
      (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  // The classic layout's dialog units, all grown by one factor: the proportions stay.
  const double s = d.dlg.layoutScale();
  // The layout may grow to make texts fit but does not shrink below the classic size.
  EXPECT_GE(s, 1.0);
  // Rounds the edges and takes the size from their difference, so controls that share an edge also
  // share a pixel. At 1.5 pixels a unit, x = 33 and w = 113 give edges 50 and 219, a width of 169,
  // where rounding 169.5 directly would give 170.
  const auto px = [&](int x, int y, int w, int h) {
    const double sx = bx * s / 4, sy = fm.height() * s / 8;
    return QRect(qRound(x * sx), qRound(y * sy), qRound((x + w) * sx) - qRound(x * sx),
                 qRound((y + h) * sy) - qRound(y * sy));
  };
  // The classic layout's 103, the row of the drop-downs and the result frame.
  EXPECT_EQ(px(0, 0, 212, 157).size(), d.dlg.size());
  const auto* convert = d.dlg.findChild<QPushButton*>("ctl258");
  EXPECT_EQ("&Convert", convert->text().toStdString());
  EXPECT_EQ(px(167, 32, 37, 18), convert->geometry());
  EXPECT_EQ(px(54, 86, 24, 8), d.dlg.findChild<QLabel*>("ctl280")->geometry());
  EXPECT_EQ(px(33, 13, 113, 8), d.dlg.findChild<QLabel*>("ctl260")->geometry());
  // Looks for plain QWidgets because the list mixes buttons and labels. The other tests use these
  // ids without a null check.
  for (int id : {257, 258, 259, 1,   260, 261, 262, 263, 264, 265, 272, 273, 274, 275, 276,
                 277, 278, 279, 280, 281, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297})
    EXPECT_NE(nullptr, d.dlg.findChild<QWidget*>(QString("ctl%1").arg(id))) << id;
}

TEST(Dialog, TheTargetDropDownIsRememberedBetweenSessions) {
  // This is where QSettings keeps the dialog's choices on Linux. XDG_CONFIG_HOME must be set,
  // since a string cannot be built from null.
  const std::string conf = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Tarnwick/Tarnwick.conf";
  std::remove(conf.c_str());
  commandLine({});
  {
    Dialog d;
    auto* box = d.dlg.findChild<QComboBox*>("forTarget");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Quicken", box->currentText().toStdString());  // nothing saved yet
    EXPECT_EQ(5, box->count());
    // The drop-down lies below the last row of the grid, so it does not cover the counts.
    EXPECT_LT(d.dlg.findChild<QWidget*>("ctl264")->geometry().bottom(), box->geometry().top());
    // The enum value is used as the index, so the entries of the box must stay in the order of the
    // QifTarget values.
    box->setCurrentIndex(kForSkrooge);
    EXPECT_EQ(kForSkrooge, forTarget);
  }
  // Read only after the first dialog is destroyed. The choice is stored as a word, not as an
  // index.
  EXPECT_NE(std::string::npos, readFile(conf).find("target=skrooge"));
  commandLine({});  // a new session
  {
    Dialog d;
    EXPECT_EQ("Skrooge", d.dlg.findChild<QComboBox*>("forTarget")->currentText().toStdString());
    EXPECT_EQ(kForSkrooge, forTarget);
  }
  commandLine({"--for=gnucash"});  // the command line wins
  {
    Dialog d;
    EXPECT_EQ("GnuCash", d.dlg.findChild<QComboBox*>("forTarget")->currentText().toStdString());
    EXPECT_EQ(kForGnuCash, forTarget);
  }
  // A saved word that names no target is not an error: the dialog falls back to Quicken, as it
  // does with no file at all.
  writeFile(conf, "[General]\ntarget=nonsense\n");
  commandLine({});
  {
    Dialog d;
    EXPECT_EQ("Quicken", d.dlg.findChild<QComboBox*>("forTarget")->currentText().toStdString());
  }
  // Removes the nonsense target so that no later test starts with it.
  std::remove(conf.c_str());
  commandLine({});
}

TEST(Dialog, SevenDigitCountsAndEveryLabelFitWhole) {
  commandLine({});
  Dialog d;
  // Fills all five rows with seven-digit counts, the widest that the layout has to hold here.
  for (int section = 1; section <= 5; ++section)
    d.dlg.updateStats(section, 1516475, 8888888, 9999999);
  const QFontMetrics fm(d.dlg.font());
  int shown = 0;
  for (const QLabel* l : d.dlg.findChildren<QLabel*>()) {
    // Without an input file the three file names and their captions are empty. They are skipped,
    // so they do not belong to the total below.
    if (l->text().isEmpty()) continue;
    SCOPED_TRACE(l->text().toStdString());
    EXPECT_LE(fm.horizontalAdvance(l->text()), l->width());
    ++shown;
  }
  // Row labels, counts, headers, "For:", "Output:", the result frame.
  EXPECT_EQ(5 + 5 * 3 + 5 + 1 + 1 + 1, shown);
  // The ampersand marks the shortcut letter and is not drawn as such, so it is left out of the
  // measured width.
  for (const QPushButton* b : d.dlg.findChildren<QPushButton*>())
    EXPECT_LT(fm.horizontalAdvance(QString(b->text()).remove('&')), b->width());
  // The longest row label ends well before its first count begins.
  const QLabel* label = d.dlg.findChild<QLabel*>("ctl294");
  const QLabel* count = d.dlg.findChild<QLabel*>("ctl280");
  EXPECT_EQ("1516475", count->text().toStdString());
  // The left edge of the digits, not of the label: the text is taken as centred, so half of the
  // free width lies before it. In a label 60 pixels wide, 50 pixels of digits start 5 pixels in.
  const int countLeft = count->x() + (count->width() - fm.horizontalAdvance(count->text())) / 2;
  EXPECT_GE(countLeft - (label->x() + fm.horizontalAdvance(label->text())), fm.averageCharWidth());
}

TEST(Dialog, LongNamesAreCutInTheMiddleWithTheWholePathAsTooltip) {
  const std::string folder = "/home/ann/Household money/exports from the old computer";
  const std::string name = "household-accounts-1995-final-version-from-the-attic.mxf";
  commandLine({"-I" + folder + "/" + name});
  Dialog d;
  const QLabel* mxf = d.dlg.findChild<QLabel*>("ctl260");
  // The cut depends on the font, so the test checks that the text fits and that both ends survive
  // instead of expecting one exact text.
  EXPECT_LE(mxf->fontMetrics().horizontalAdvance(mxf->text()), mxf->width());
  EXPECT_TRUE(mxf->text().endsWith(".mxf"));
  EXPECT_TRUE(mxf->text().startsWith("house"));
  EXPECT_NE(QString::fromStdString(name), mxf->text());
  EXPECT_EQ("Folder: " + folder + "\n" + folder + "/" + name, mxf->toolTip().toStdString());
  // The report was not named, so it is derived into the folder of the input, and its tooltip shows
  // that folder too.
  EXPECT_EQ("Folder: " + folder + "\n" + folder + "/report.txt",
            d.dlg.findChild<QLabel*>("ctl262")->toolTip().toStdString());
  // A name without a folder lies in the current one.
  commandLine({"-Ihome.mxf"});
  // The earlier dialog is still alive. This one reads the new globals, and its tooltips complete
  // the relative names with the current folder although the label shows the bare name.
  Dialog here;
  const std::string cwd = QDir::currentPath().toStdString();
  EXPECT_EQ("home.mxf", text(here.dlg, 260).toStdString());
  EXPECT_EQ("Folder: " + cwd + "\n" + cwd + "/home.qif",
            here.dlg.findChild<QLabel*>("ctl261")->toolTip().toStdString());
  commandLine({});
  Dialog none;
  // With no input the tooltip is wholly empty; there is no "Folder:" line for a name that does not
  // exist.
  EXPECT_EQ("", none.dlg.findChild<QLabel*>("ctl260")->toolTip().toStdString());
}

TEST(Dialog, LabelsAndButtonsFollowTheNames) {
  commandLine({});
  {
    Dialog d;
    EXPECT_FALSE(enabled(d.dlg, 258));
    EXPECT_FALSE(enabled(d.dlg, 259));
    EXPECT_TRUE(enabled(d.dlg, 257));
    // The captions 295 to 297 are hidden by being empty, just as the names 260 to 262 are.
    for (int id : {295, 296, 297, 260, 261, 262}) EXPECT_EQ("", text(d.dlg, id).toStdString());
  }
  commandLine({"-I/m/Home.mxf"});
  {
    Dialog d;
    // Convert needs only a name: /m/Home.mxf is not opened until a run starts. The report button
    // depends on the report file being there.
    EXPECT_TRUE(enabled(d.dlg, 258));
    EXPECT_TRUE(d.dlg.findChild<QPushButton*>("ctl258")->isDefault());  // Enter converts
    EXPECT_FALSE(enabled(d.dlg, 259));                                  // no report there yet
    EXPECT_EQ("MXF: Home.mxf QIF: Home.qif Report: report.txt",
              (text(d.dlg, 295) + " " + text(d.dlg, 260) + " " + text(d.dlg, 296) + " " +
               text(d.dlg, 261) + " " + text(d.dlg, 297) + " " + text(d.dlg, 262))
                  .toStdString());
  }
  commandLine({"-R/r/rep.txt"});  // a report name without an input: nothing derived
  {
    Dialog d;
    EXPECT_FALSE(enabled(d.dlg, 258));
    EXPECT_FALSE(enabled(d.dlg, 259));
  }
}

TEST(Dialog, StatisticsGrid) {
  commandLine({});
  Dialog d;
  // A count of -1 means "leave as it is". On a row not yet shown the untouched counts appear as 0,
  // hence 5 0 0; the next call adds the 3 without losing the 5.
  d.dlg.updateStats(2, 5, -1, -1);
  EXPECT_EQ("Categories: 5 0 0", row(d.dlg, 291, 263, 277, 273));
  d.dlg.updateStats(2, -1, 3, -1);
  EXPECT_EQ("Categories: 5 3 0", row(d.dlg, 291, 263, 277, 273));
  d.dlg.updateStats(5, 1, 2, 3);
  EXPECT_EQ("Transactions: 1 2 3", row(d.dlg, 294, 280, 264, 265));
  // Section 6 is outside the grid. The call is ignored and the rows keep their counts.
  d.dlg.updateStats(6, 1, 1, 1);
  EXPECT_EQ("Categories: 5 3 0", row(d.dlg, 291, 263, 277, 273));
  // Section 0 is the command to clear: the 7s are not stored, every row disappears and the kept
  // counts return to zero.
  d.dlg.updateStats(0, 7, 7, 7);
  EXPECT_EQ("   ", row(d.dlg, 291, 263, 277, 273));
  EXPECT_EQ("   ", row(d.dlg, 294, 280, 264, 265));
  EXPECT_EQ((StatRow{0, 0, 0}), d.dlg.stats(2));
  // Even with nothing to change, a call for a valid section makes its row visible.
  d.dlg.updateStats(1, -1, -1, -1);
  EXPECT_EQ("Options: 0 0 0", row(d.dlg, 290, 289, 276, 272));
}

TEST(Dialog, AConvertRunFillsTheGridAndAsksAboutTheReport) {
  TempDir dir;
  writeFile(dir.file("home.mxf"),
            mxfFileText("CATNAME = \"Food\";\nCATNAME = \"X\" Y = 1;\n", "",
                        "BUTTYPE = SECURITY\nSYMBOL = \"ABC\"\nPRICES = (PHDATE = 01/31/95 "
                        "PHPRICE = 1;);\n",
                        ""));
  for (int answer : {kIdNo, kIdYes}) {
    commandLine({"-I" + dir.file("home.mxf")});
    Dialog d(answer);
    std::vector<std::string> shown, cursors;
    d.dlg.setViewer([&](const std::string& path) {
      shown.push_back(path);
      // Any value above 32 reports a successful start, so no error box is added to the recorded
      // ones.
      return 33;
    });
    // Replaces the callback installed by the Dialog constructor, so it has to record into d.boxes
    // itself. Texts are cut to 20 characters to keep the expectations short.
    d.dlg.setBoxAnswer([&](const QString& t, const QString& c, unsigned style) {
      d.boxes.push_back((c + "|" + t.left(20) + "|" + QString::number(style)).toStdString());
      // overrideCursor returns null when no override is active, so the shape is read only after
      // that check.
      const QCursor* cursor = QApplication::overrideCursor();
      cursors.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor ? "wait" : "normal");
      return (style & kMbTypeMask) == kMbYesNo ? answer : kIdOk;
    });
    d.dlg.CmConvert();
    EXPECT_EQ("Options: 1 0 0", row(d.dlg, 290, 289, 276, 272));
    // The names are completed in the Categories row again: its count restarts.
    EXPECT_EQ("Categories: 2 1 0", row(d.dlg, 291, 263, 277, 273));
    EXPECT_EQ("Securities: 1 1 0", row(d.dlg, 293, 281, 279, 275));
    EXPECT_EQ("Transactions: 0 0 0", row(d.dlg, 294, 280, 264, 265));
    EXPECT_EQ((std::vector<std::string>{"Conversion completed.|Security price histo|48",
                                        "Conversion Finished|Would you like to re|36"}),
              d.boxes);
    // The price note appears while the run is still going on and the wait cursor is set. The
    // closing question comes after the cursor has been restored, because the user is expected to
    // act then.
    EXPECT_EQ((std::vector<std::string>{"wait", "normal"}), cursors);
    EXPECT_EQ(answer == kIdYes ? std::vector<std::string>{dir.file("report.txt")}
                               : std::vector<std::string>{},
              shown);
  }
}

// The grid as shown, row by row; a row that is not shown is empty.
std::string shownGrid(const TMXFConv& dlg) {
  std::string out;
  for (int s = 0; s < 5; ++s) {
    // Goes through the id table from 0 and reads the label texts. Together with storedGrid it
    // shows whether the screen agrees with the kept counts.
    const GridIds& g = kGridIds[s];
    out += row(dlg, g.label, g.records, g.comments, g.alerts) + "|";
  }
  return out;
}

// The grid as the run left its counts.
std::string storedGrid(const TMXFConv& dlg) {
  std::string out;
  for (int s = 1; s <= 5; ++s) {
    const StatRow r = dlg.stats(s);
    // A row that is not shown becomes three spaces, the same text that row() makes of four empty
    // labels, so the two grids can be compared as strings.
    out += dlg.rowShown(s) ? std::string(statRowLabel(s)) + " " + std::to_string(r[0]) + " " +
                                 std::to_string(r[1]) + " " + std::to_string(r[2])
                           : "   ";
    out += "|";
  }
  return out;
}

// The files of a conversion of `input` in `dir`, with their bytes.
std::vector<std::pair<std::string, std::string>> outputsOf(const std::string& dir,
                                                           const std::string& input) {
  const std::string stem = input.substr(0, input.rfind('.'));
  std::vector<std::pair<std::string, std::string>> out;
  // The order is fixed and absent files are left out, so two results are equal only when the same
  // files exist with the same bytes.
  for (const std::string& name :
       {stem + ".qif", std::string("report.txt"), std::string("pricehst.qkn")})
    if (fileExists(dir + "/" + name)) out.emplace_back(name, readFile(dir + "/" + name));
  return out;
}

std::vector<std::string> temporaryFiles() {
  std::vector<std::string> names;
  // rfind with position 0 tests for the prefix alone. TMPDIR must be set, as its value is passed
  // on unchecked.
  for (const std::string& n : listDir(std::getenv("TMPDIR")))
    if (n.rfind("tarnwick", 0) == 0) names.push_back(n);
  return names;
}

TEST(Dialog, AStopEndsTheRunAndTheDialogConvertsTheNextFile) {
  const std::string source = TARNWICK_SOURCE_DIR;
  const std::string good = readFile(source + "/examples/household.mxf");
  TempDir fresh;  // what a new process makes of the good file
  writeFile(fresh.file("household.mxf"), good);
  // The command-line program converts the same file in a process of its own. Its outputs are the
  // yardstick for a dialog that has already been through a stopped run.
  ASSERT_EQ(0, runCommand(std::string(TARNWICK_CONVERT) + " " + fresh.file("household.mxf") +
                          " >/dev/null"));
  const auto expected = outputsOf(fresh.path(), "household.mxf");
  ASSERT_EQ(3u, expected.size());

  std::string alerts;  // every record a syntax error: the 201st alert stops the run
  // 250 records are more than the 201 alerts needed, so the run stops inside the section and not
  // at its end. The expected grid shows 201 alerts.
  for (int i = 0; i < 250; ++i) alerts += "DATE = 01/02/95 TOTAL = ;\n";
  struct Case {
    const char* what;
    std::string name, text, box, grid;
  };
  // Five rows of three spaces: the run stopped before any section was counted.
  const std::string none = "   |   |   |   |   |";
  const Case cases[] = {
      {"not an MXF file", "not-mxf.mxf", readFile(source + "/examples/not-mxf.mxf"),
       "Tarnwick|Syntax error. File corrupted or not in MXF format.|16", none},
      {"a section missing", "out-of-order.mxf", readFile(source + "/examples/out-of-order.mxf"),
       "Tarnwick|No Accounts List in file. Please re-export.|16",
       "Options: 1 0 0|Categories: 1 0 0|   |   |Transactions: 0 0 1|"},
      {"too many alerts", "alerts.mxf", mxfFileText("", "", "", alerts),
       "Tarnwick|Too many conversion errors.|16",
       "Options: 1 0 0|Categories: 0 1 0|Buttons: 0 0 0|Securities: 0 0 0|Transactions: 0 0 201|"},
      {"no such file", "missing.mxf", "",
       "Tarnwick|Can't open file. Too many files open? Close an application and try again.|16",
       none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // An empty text stands for a file that is not written at all, which is what the "no such file"
    // case needs.
    if (!c.text.empty()) writeFile(dir.file(c.name), c.text);
    commandLine({"-I" + dir.file(c.name)});
    Dialog d;
    d.dlg.CmConvert();  // returns: the program goes on
    EXPECT_EQ(std::vector<std::string>{c.box}, d.boxes);
    // A fatal stop leaves the run early, yet every file it opened has to be closed and the wait
    // cursor taken off again. Otherwise the next run in this process would inherit them.
    EXPECT_EQ(0, pfOpenCount());
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
    EXPECT_EQ(c.grid, shownGrid(d.dlg));  // the counts as they stood
    EXPECT_EQ(storedGrid(d.dlg), shownGrid(d.dlg));
    EXPECT_TRUE(enabled(d.dlg, 258));
    EXPECT_TRUE(d.dlg.isVisible());
    EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    // No partial output: the input and the report as far as it got.
    std::vector<std::string> left = {"report.txt"};
    // Puts the input name where a sorted listing has it: "alerts.mxf" sorts before "report.txt"
    // and goes to the front. The missing input adds no name, but a report is still left in its
    // folder.
    if (!c.text.empty()) left.insert(c.name < left[0] ? left.begin() : left.end(), c.name);
    EXPECT_EQ(left, listDir(dir.path()));

    // The next file, chosen in the same dialog.
    writeFile(dir.file("household.mxf"), good);
    d.dlg.setFileOpen([&](QWidget*, TOpenData& data, const QString&) {
      data.fileName = QString::fromStdString(dir.file("household.mxf"));
      return 1;
    });
    d.dlg.CmFileOpen();
    // Forgets the stop box, so the count below covers the second run alone.
    d.boxes.clear();
    d.dlg.CmConvert();
    EXPECT_EQ(2u, d.boxes.size());  // the price history's note and the closing question
    // Byte for byte the same as from a new process: no count, name or buffer of the stopped run
    // may leak into the next one.
    EXPECT_EQ(expected, outputsOf(dir.path(), "household.mxf"));
    EXPECT_EQ("Transactions: 425 1 5", row(d.dlg, 294, 280, 264, 265));
  }
}

// The dialog's remembered choices are forgotten at the end of a test.
struct ForgetChoices {
  // Clears on entry as well as on exit, because an earlier test may have saved something. Declare
  // it before the dialogs: it is then destroyed after them, and also when an assertion leaves the
  // test early.
  ForgetChoices() { forget(); }
  ~ForgetChoices() { forget(); }
  static void forget() {
    QSettings store("Tarnwick", "Tarnwick");
    store.remove("outputFolder");
    store.remove("recentFiles");
    store.remove("lastFolder");
    // The folder lives in a global as well as in the settings. Clearing just one would let the
    // other bring the old choice back.
    outputDir.clear();
  }
};

QString resultText(const TMXFConv& dlg) { return dlg.findChild<QLabel*>("resultText")->text(); }
QPushButton* named(const TMXFConv& dlg, const char* name) {
  return dlg.findChild<QPushButton*>(name);
}

// One security with a single price, which is enough for a run to write the price history file
// pricehst.qkn.
const std::string kPricedFile =
    "BUTTYPE = SECURITY\nSYMBOL = \"ABC\"\nPRICES = (PHDATE = 01/31/95 PHPRICE = 1;);\n";

TEST(DialogResult, AfterARunTheFrameNamesTheFileTheTargetTheAlertsAndTheImport) {
  TempDir dir;
  writeFile(dir.file("home.mxf"),
            mxfFileText("CATNAME = \"Food\";\n", "", "", "DATE = 01/02/95 TOTAL = ;\n"));
  struct Case {
    QifTarget target;
    const char* lines;
  };
  const Case cases[] = {
      {kForQuicken, "For Quicken, alerts: 2\nIn Quicken: File → Import, then choose the QIF file"},
      {kForGnuCash, "For GnuCash, alerts: 2\nIn GnuCash: File → Import → Import QIF…"},
      {kForKMyMoney, "For KMyMoney, alerts: 2\nIn KMyMoney: File → Import → QIF…"},
      {kForSkrooge, "For Skrooge, alerts: 2\nIn Skrooge: File → Import, then choose the QIF file"},
      {kForHomeBank,
       "For HomeBank, alerts: 2\nIn HomeBank: File → Import…, then choose the QIF file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // tgtWord turns the enum value into the word that --for accepts, so the table names each
    // target only once.
    commandLine({"-I" + dir.file("home.mxf"), std::string("--for=") + tgtWord(c.target)});
    Dialog d;
    EXPECT_FALSE(named(d.dlg, "openFolder")->isVisible());
    d.dlg.CmConvert();
    const QString text = resultText(d.dlg);
    // Takes everything from the second line on. The first line holds the name of a scratch file
    // and is checked by its start and by the tooltip instead.
    EXPECT_EQ(c.lines, text.section('\n', 1).toStdString());
    EXPECT_TRUE(text.startsWith("QIF file: ")) << text.toStdString();
    EXPECT_EQ(dir.file("home.qif"),
              d.dlg.findChild<QLabel*>("resultText")->toolTip().toStdString());
    EXPECT_TRUE(enabled(d.dlg, 259));  // the report exists now
    std::vector<std::string> opened;
    d.dlg.setFolderOpener([&](const std::string& path) {
      opened.push_back(path);
      return 33;
    });
    ASSERT_TRUE(named(d.dlg, "openFolder")->isVisible());
    named(d.dlg, "openFolder")->click();
    // The button hands over the folder of the QIF file, not the file itself.
    EXPECT_EQ(std::vector<std::string>{dir.path()}, opened);
  }
}

// GnuCash's prices, in their file beside the QIF file, are named too.
TEST(DialogResult, ForGnuCashTheFrameNamesThePriceFile) {
  TempDir dir;
  writeFile(
      dir.file("home.mxf"),
      mxfFileText("", "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n",
                  "BUTTYPE = SECURITY BUTNAME = \"Alpha\" PRICES = (PHDATE = 01/31/95 "
                  "PHPRICE = 1;);\n",
                  "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY "
                  "\"Alpha\"> OPER = BUYSHARES SHARES = 1 TOTAL = 10;\n"));
  commandLine({"-I" + dir.file("home.mxf"), "--for=gnucash"});
  Dialog d;
  d.dlg.CmConvert();
  // Only the second line is taken. The price file is named after the input, home.mxf giving
  // home-prices.csv.
  EXPECT_EQ("Prices for GnuCash: home-prices.csv",
            resultText(d.dlg).section('\n', 1, 1).toStdString());
  EXPECT_TRUE(fileExists(dir.file("home-prices.csv")));
}

TEST(DialogResult, AfterAStopNoQifFileIsNamedAndTheBoxOffersTheReport) {
  TempDir dir;
  writeFile(dir.file("bad.mxf"),
            readFile(std::string(TARNWICK_SOURCE_DIR) + "/examples/out-of-order.mxf"));
  for (int answer : {kIdOk, kIdOpenReport}) {
    SCOPED_TRACE(answer);
    commandLine({"-I" + dir.file("bad.mxf")});
    Dialog d;
    // Returns the given answer to every box, where the usual callback would answer a stop box with
    // OK. This lets the test press the extra button with the value kIdOpenReport.
    d.dlg.setBoxAnswer([&](const QString& t, const QString& c, unsigned style) {
      d.boxes.push_back((c + "|" + t + "|" + QString::number(style)).toStdString());
      return answer;
    });
    std::vector<std::string> shown;
    d.dlg.setViewer([&](const std::string& path) {
      shown.push_back(path);
      return 33;
    });
    d.dlg.CmConvert();
    EXPECT_EQ(std::vector<std::string>{"Tarnwick|No Accounts List in file. Please re-export.|16"},
              d.boxes);
    // The middle line repeats the text of the stop box, so the reason stays readable after the box
    // is closed.
    EXPECT_EQ(
        "The run stopped: no QIF file was written.\nNo Accounts List in file. Please "
        "re-export.\nThe report tells what was read: " +
            dir.file("report.txt"),
        resultText(d.dlg).toStdString());
    EXPECT_FALSE(named(d.dlg, "openFolder")->isVisible());
    // The report is shown once the stop has put it in place.
    EXPECT_EQ(answer == kIdOpenReport ? std::vector<std::string>{dir.file("report.txt")}
                                      : std::vector<std::string>{},
              shown);
  }
}

TEST(DialogOutput, AnOutputFolderTakesAllThreeOutputsAndIsRemembered) {
  ForgetChoices forget;
  TempDir in, out;
  writeFile(in.file("home.mxf"), mxfFileText("", "", kPricedFile, ""));
  commandLine({"-I" + in.file("home.mxf")});
  {
    Dialog d;
    auto* box = d.dlg.findChild<QComboBox*>("outputFolder");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Beside the input", box->currentText().toStdString());
    QString started;
    // Stands in for the folder dialog and notes the folder it was asked to start in, which is that
    // of the input.
    d.dlg.setFolderChooser([&](QWidget*, const QString& start) {
      started = start;
      return QString::fromStdString(out.path());
    });
    // Emits the signal that a user's pick sends. Calling setCurrentIndex would change the entry
    // without sending it.
    box->activated(box->count() - 1);  // "Other folder..."
    EXPECT_EQ(in.path(), started.toStdString());
    // The three output names move as soon as the folder is chosen, before any run.
    EXPECT_EQ(out.file("home.qif"), qifFile);
    EXPECT_EQ(out.file("report.txt"), reportFile);
    EXPECT_EQ(out.file("pricehst.qkn"), priceFile);
    d.dlg.CmConvert();
    EXPECT_EQ((std::vector<std::string>{"home.qif", "pricehst.qkn", "report.txt"}),
              listDir(out.path()));
    EXPECT_EQ(std::vector<std::string>{"home.mxf"}, listDir(in.path()));
  }
  // Imitates a restart: with the global empty, the folder can come only from the saved settings.
  outputDir.clear();
  commandLine({"-I" + in.file("home.mxf")});  // a new session
  {
    Dialog d;
    auto* box = d.dlg.findChild<QComboBox*>("outputFolder");
    EXPECT_EQ(out.path(), box->currentData().toString().toStdString());
    EXPECT_EQ(out.file("report.txt"), reportFile);
    box->activated(0);  // back beside the input
    EXPECT_EQ(in.file("report.txt"), reportFile);
  }
  outputDir.clear();
  commandLine({"-I" + in.file("home.mxf")});
  Dialog again;
  // Going back beside the input was saved too, so a third session does not return to the other
  // folder.
  EXPECT_EQ(in.file("report.txt"), reportFile);
}

TEST(DialogRun, CancelEndsTheRunAsASignalDoesAndKeepsEarlierOutputs) {
  TempDir dir;
  std::string many;
  // Fifty records give the run enough counts to reach the third draw, where Cancel is pressed.
  for (int i = 0; i < 50; ++i) many += "CATNAME = \"C" + std::to_string(i) + "\";\n";
  writeFile(dir.file("home.mxf"), mxfFileText(many, "", "", ""));
  // An output from before. A cancelled run must leave it alone.
  writeFile(dir.file("home.qif"), "earlier\n");
  commandLine({"-I" + dir.file("home.mxf")});
  Dialog d;
  // With the interval at 0 the progress is drawn at every count, so the draws follow the records
  // and not the speed of the machine.
  d.dlg.setRedrawInterval(0);
  int draws = 0;
  bool sawProgress = false;
  // Called from inside CmConvert, so the click lands in the middle of the run. The comparison with
  // exactly 3 presses Cancel once although further draws may follow.
  d.dlg.setProgressHook([&] {
    ++draws;
    sawProgress = sawProgress || d.dlg.findChild<QWidget*>("progress")->isVisible();
    if (draws == 3) named(d.dlg, "cancel")->click();
    EXPECT_FALSE(enabled(d.dlg, 257));  // nothing else may start meanwhile
  });
  d.dlg.CmConvert();
  EXPECT_TRUE(sawProgress);
  EXPECT_FALSE(d.dlg.running());
  EXPECT_EQ(std::vector<std::string>{}, d.boxes);  // no closing question
  // The QIF file keeps its old content, while the report is written anew and ends up saying that
  // the run was interrupted.
  EXPECT_EQ("earlier\n", readFile(dir.file("home.qif")));
  EXPECT_NE(std::string::npos, readFile(dir.file("report.txt")).find("Conversion interrupted."));
  EXPECT_TRUE(resultText(d.dlg).startsWith("The run was cancelled"));
  EXPECT_FALSE(named(d.dlg, "cancel")->isVisible());
  EXPECT_TRUE(enabled(d.dlg, 257));
  // The next run is a whole one.
  d.dlg.setProgressHook(nullptr);
  // The same dialog runs again, which shows that the request to cancel does not carry over to the
  // next run.
  d.dlg.CmConvert();
  EXPECT_NE("earlier\n", readFile(dir.file("home.qif")));
  EXPECT_TRUE(resultText(d.dlg).startsWith("QIF file: "));
}

TEST(DialogRun, ClosingTheWindowDuringARunAsksWhetherToStopIt) {
  TempDir dir;
  std::string many;
  for (int i = 0; i < 50; ++i) many += "CATNAME = \"C" + std::to_string(i) + "\";\n";
  writeFile(dir.file("home.mxf"), mxfFileText(many, "", "", ""));
  for (int answer : {kIdNo, kIdYes}) {
    SCOPED_TRACE(answer);
    commandLine({"-I" + dir.file("home.mxf")});
    Dialog d(answer);
    d.dlg.setRedrawInterval(0);
    int draws = 0;
    d.dlg.setProgressHook([&] {
      // Closes the window once, at the second draw. A later draw does not ask again.
      if (++draws == 2) d.dlg.close();
    });
    d.dlg.CmConvert();
    // Only the first box is compared: after the answer No the run goes on to its end and asks its
    // closing question as well.
    EXPECT_EQ("Tarnwick|A conversion is running. Stop it?|36", d.boxes.at(0));
    // After No the window stays and the run completes. After Yes the run is interrupted first and
    // the window is gone once CmConvert has returned.
    EXPECT_EQ(answer == kIdNo, d.dlg.isVisible());
    const bool interrupted =
        readFile(dir.file("report.txt")).find("Conversion interrupted.") != std::string::npos;
    EXPECT_EQ(answer == kIdYes, interrupted);
  }
}

TEST(DialogInput, DroppedFilesAndExportsOfAnotherNameAreTakenByTheirContent) {
  ForgetChoices forget;
  TempDir dir;
  // A byte order mark and a blank line stand before the header. The file still counts as an
  // export, because its first text is [OPTIONS].
  writeFile(dir.file("export.txt"), "\xEF\xBB\xBF\r\n[OPTIONS]\r\nPROGRAM = \"x\";\r\n");
  writeFile(dir.file("notes.txt"), "[CATEGORIES]\n");
  commandLine({});
  Dialog d;
  // Sends the two events of a real drop in their order, with data alive for both. The enter event
  // is accepted for any of these files; whether one is an export is decided at the drop.
  const auto drop = [&](const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d.dlg, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d.dlg, &dropped);
  };
  drop(dir.file("export.txt"));
  EXPECT_EQ(dir.file("export.txt"), mxfFile);
  EXPECT_EQ(dir.file("export.qif"), qifFile);
  EXPECT_TRUE(enabled(d.dlg, 258));
  drop(dir.file("notes.txt"));
  // A refused file leaves the earlier input in place, and it does not enter the recent files
  // either.
  EXPECT_EQ(dir.file("export.txt"), mxfFile);
  EXPECT_EQ(std::vector<std::string>{"File to Convert|Please select a file with a .mxf "
                                     "extension.|48"},
            d.boxes);
  // The recent files, newest first, choose the input again.
  writeFile(dir.file("b.mxf"), "");
  // This file is empty and is still accepted: an .mxf name is enough, and content matters only for
  // other names.
  drop(dir.file("b.mxf"));
  EXPECT_EQ((QStringList{QString::fromStdString(dir.file("b.mxf")),
                         QString::fromStdString(dir.file("export.txt"))}),
            d.dlg.recentFiles());
  auto* recent = d.dlg.findChild<QToolButton*>("recent");
  ASSERT_EQ(2, recent->menu()->actions().size());
  // The menu follows the same order as recentFiles, so entry 1 is the older export.txt.
  recent->menu()->actions().at(1)->trigger();
  EXPECT_EQ(dir.file("export.txt"), mxfFile);
  // The file dialog of a new session opens in the folder of the last input.
  commandLine({});
  Dialog next;
  EXPECT_EQ(dir.path(), next.dlg.openData().initialDir.toStdString());
  // An input converted from the command line is a recent one too.
  TempDir other;
  writeFile(other.file("c.mxf"), mxfFileText("", "", "", ""));
  commandLine({"-I" + other.file("c.mxf")});
  Dialog third;
  third.dlg.CmConvert();
  // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
  // instead of stopping the program.
  EXPECT_EQ(QString::fromStdString(other.file("c.mxf")), third.dlg.recentFiles().value(0));
}

TEST(DialogInput, ABareFileOnTheCommandLineAndABoxForAnInvalidOne) {
  struct Case {
    std::vector<std::string> args;
    std::string in, box;
  };
  // The common tail of the faults, with the style 48 that the recorder appends.
  const std::string how =
      ".\n\nThe names given before the fault are used. 'tarnwick --help' lists the options.|48";
  // A fault after -I keeps the input named before it. Two bare files are different: neither
  // becomes the input.
  const Case cases[] = {
      {{"/m/home.mxf"}, "/m/home.mxf", ""},
      {{"-I", "/m/home.mxf", "--for", "gnucash"}, "/m/home.mxf", ""},
      {{"--for=bogus"},
       "",
       "Tarnwick|The command line is not valid: unknown target 'bogus' in --for (quicken, "
       "gnucash, kmymoney, skrooge or homebank)" +
           how},
      {{"-I/m/home.mxf", "-x"},
       "/m/home.mxf",
       "Tarnwick|The command line is not valid: unknown option '-x'" + how},
      {{"/m/a.mxf", "/m/b.mxf"},
       "",
       "Tarnwick|The command line is not valid: more than one input file named ('/m/b.mxf')" + how},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    std::vector<const char*> argv = {"tarnwick"};
    for (const auto& a : c.args) argv.push_back(a.c_str());
    tarnwickReadArgs(static_cast<int>(argv.size()), argv.data(), nullptr);
    Dialog d;
    // Called in every case; without a fault it must stay silent, which the empty box texts check.
    d.dlg.showCommandLineFault();
    EXPECT_EQ(c.in, mxfFile);
    EXPECT_EQ(c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box},
              d.boxes);
  }
}

TEST(DialogLooks, ScreenReadersHearEveryCountCellAndButtonsHasItsMeaning) {
  commandLine({});
  Dialog d;
  // The grid label may be shorter than the section's name, so the tooltip carries the full one.
  EXPECT_EQ("Accounts and payees", d.dlg.findChild<QLabel*>("ctl292")->toolTip().toStdString());
  struct Case {
    int id;
    const char* name;
  };
  const Case cases[] = {{289, "Options records"},
                        {277, "Categories comments"},
                        {274, "Accounts and payees alerts"},
                        {281, "Securities records"},
                        {264, "Transactions comments"},
                        {265, "Transactions alerts"}};
  for (const Case& c : cases)
    EXPECT_EQ(c.name,
              d.dlg.findChild<QLabel*>(QString("ctl%1").arg(c.id))->accessibleName().toStdString());
  // The table above samples six cells. This loop covers all 5 rows of 3 counts, so 15 names must
  // be present.
  int named = 0;
  for (const GridIds& g : kGridIds)
    for (int id : {g.records, g.comments, g.alerts})
      named +=
          d.dlg.findChild<QLabel*>(QString("ctl%1").arg(id))->accessibleName().isEmpty() ? 0 : 1;
  EXPECT_EQ(15, named);
}

TEST(DialogResult, TheFolderOpensWithTheDesktopsFileManagerNotTheViewer) {
  TempDir dir;
  const std::string opener = dir.file("xdg-open");
  writeFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + dir.file("seen") + "'\n");
  chmod(opener.c_str(), 0755);
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string path = std::getenv("PATH");
  setenv("PATH", dir.path().c_str(), 1);
  // A viewer that cannot be started: if the folder were opened through the viewer setting, the
  // call would not return 33.
  setenv("TARNWICK_VIEWER", "/no/such/viewer", 1);
  EXPECT_EQ(33, hostOpenFolder("/home/ann/Household money"));
  setenv("PATH", path.c_str(), 1);
  unsetenv("TARNWICK_VIEWER");
  // The program runs on its own after the call returns, so the test polls for its file, at most
  // 100 times 20 ms, or 2 seconds.
  for (int i = 0; i < 100 && !fileExists(dir.file("seen")); ++i) QThread::msleep(20);
  EXPECT_EQ("/home/ann/Household money", readFile(dir.file("seen")));
}

TEST(DialogHelp, HelpOpensTheImportGuide) {
  commandLine({});
  Dialog d;
  std::vector<std::string> shown;
  d.dlg.setViewer([&](const std::string& path) {
    shown.push_back(path);
    return 33;
  });
  d.dlg.findChild<QPushButton*>("help")->click();
  ASSERT_EQ(1u, shown.size());
  EXPECT_TRUE(shown[0].ends_with("/IMPORTING.md")) << shown[0];
  // Opens the file that was passed, so the path has to lead to the real guide and not just end in
  // the right name.
  EXPECT_NE(std::string::npos, readFile(shown[0]).find("## GnuCash"));
}

TEST(DialogDeathTest, ARunEndedByASignalStillEndsTheProgram) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), onePriceExport());
  commandLine({"-I" + dir.file("home.mxf")});
  // Everything happens in a child process, dialog included, so the exit does not end the test
  // program. The answer to the run's box leaves through hostExit in the middle of CmConvert, and
  // 130 must come out unchanged, unlike a stop, after which the dialog stays.
  EXPECT_EXIT(
      {
        Dialog d;
        // An interrupt ends the run through the same exit as a stop, with its own code.
        d.dlg.setBoxAnswer([](const QString&, const QString&, unsigned) -> int { hostExit(130); });
        d.dlg.CmConvert();
      },
      ::testing::ExitedWithCode(130), "");
}

TEST(Dialog, FileSelectionInsistsOnTheMxfExtension) {
  commandLine({"-I/m/home.mxf"});
  Dialog d;
  // The first answer is refused for its extension. The second shows that an upper-case extension
  // is accepted.
  std::vector<QString> answers = {"/n/home.txt", "/n/Other.MXF"};
  int calls = 0;
  d.dlg.setFileOpen([&](QWidget*, TOpenData& data, const QString& title) {
    EXPECT_EQ("File to Convert", title.toStdString());
    EXPECT_EQ("MXF exports (*.mxf *.MXF);;All files (*)", data.filter.toStdString());
    if (calls > 0) {
      // The dialog opens on the name chosen last, even though that name was just refused.
      EXPECT_EQ(answers[calls - 1], data.fileName);  // opens on the previous choice
    }
    data.fileName = answers[calls++];
    return 1;
  });
  d.dlg.updateStats(3, 4, 4, 4);
  d.dlg.CmFileOpen();
  // One File command asks again after a refusal until it gets a usable file or a cancel.
  EXPECT_EQ(2, calls);
  EXPECT_EQ((std::vector<std::string>{"File to Convert|Please select a file with a .mxf "
                                      "extension.|48"}),
            d.boxes);
  EXPECT_EQ("/n/Other.MXF", mxfFile);
  EXPECT_EQ("/n/Other.qif", qifFile);
  EXPECT_EQ("/n/report.txt", reportFile);
  EXPECT_EQ("Other.MXF", text(d.dlg, 260).toStdString());
  // A new input empties the grid, since the counts belonged to the earlier file.
  EXPECT_EQ("   ", row(d.dlg, 292, 288, 278, 274));
}

TEST(Dialog, ACancelKeepsTheNamesButClearsTheGrid) {
  commandLine({"-I/m/home.mxf"});
  Dialog d;
  int calls = 0;
  d.dlg.setFileOpen([&](QWidget*, TOpenData& data, const QString&) {
    // The first call sets error 0 and raises calls to 1, so it confirms home.txt, which is
    // refused. The second call sets an error and returns 0, as when the dialog itself fails.
    data.error = calls++ == 0 ? 0 : 12290;
    if (calls == 1) data.fileName = "/n/home.txt";
    return calls == 1 ? 1 : 0;
  });
  d.dlg.updateStats(3, 4, 4, 4);
  d.dlg.CmFileOpen();
  EXPECT_EQ(
      (std::vector<std::string>{"File to Convert|Please select a file with a .mxf extension.|48",
                                "WARNING|GetOpenFileName returned Error #12290|16"}),
      d.boxes);
  // The refused name was stored in the dialog data only; the input keeps its old name. The grid is
  // cleared all the same.
  EXPECT_EQ("/m/home.mxf", mxfFile);
  EXPECT_EQ("home.mxf", text(d.dlg, 260).toStdString());
  EXPECT_EQ("   ", row(d.dlg, 292, 288, 278, 274));
}

TEST(Dialog, ShowingTheReportWithTheHostsViewer) {
  TempDir dir;
  const std::string viewer = dir.file("viewer.sh");
  // Writes its first argument to the file "seen" beside itself, without a line end, so the
  // argument can be compared exactly.
  writeFile(viewer, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/seen\"\n");
  chmod(viewer.c_str(), 0755);
  // Of this name only the folder matters here: the expected argument is report.txt in the same
  // folder.
  commandLine({"-I" + dir.file("it's a \"home\"; rm -rf x.mxf")});
  struct Case {
    std::string program;
    std::string box;
  };
  const std::string notFound = "File not found|";
  const std::string how =
      "\n\nThis program could not be started to show the report. To use another one, set "
      "TARNWICK_VIEWER to its name.|0";
  // A missing program and a missing folder get different captions. A folder in place of a program
  // counts as not found, and an empty setting falls back to xdg-open.
  const Case cases[] = {
      {viewer, ""},
      {dir.file("no-such-viewer"), notFound + dir.file("no-such-viewer") + how},
      {dir.file("no/such/folder/viewer"),
       "Path not found|" + dir.file("no/such/folder/viewer") + how},
      {"tarnwick-no-such-program", notFound + "tarnwick-no-such-program" + how},
      {dir.path(), notFound + dir.path() + how},
      {"", notFound + "xdg-open" + how},  // with no xdg-open on the PATH
  };
  const std::string path = std::getenv("PATH");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    setenv("TARNWICK_VIEWER", c.program.c_str(), 1);
    // Only the fallback needs a PATH without xdg-open; the scratch folder holds none. PATH is
    // restored after every round.
    if (c.program.empty()) setenv("PATH", dir.path().c_str(), 1);
    Dialog d;
    // The report has not been written in this test. The viewer is started with the path whether or
    // not the file exists.
    d.dlg.mrphReport();
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(!c.box.empty() ? std::vector<std::string>{c.box} : std::vector<std::string>{},
              d.boxes);
  }
  unsetenv("TARNWICK_VIEWER");
  for (int i = 0; i < 100 && !fileExists(dir.file("seen")); ++i) QThread::msleep(20);
  EXPECT_EQ(dir.file("report.txt"), readFile(dir.file("seen")));  // one argument, no shell
}

TEST(Dialog, TheViewerGetsTheReportsAbsolutePathByteForByte) {
  TempDir dir;
  const std::string viewer = dir.file("viewer.sh");
  writeFile(viewer, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/seen\"\n");
  chmod(viewer.c_str(), 0755);
  setenv("TARNWICK_VIEWER", viewer.c_str(), 1);
  const std::string cwd = QDir::currentPath().toStdString();
  struct Case {
    std::vector<std::string> args;
    std::string seen;
  };
  // The literal is split because a hex escape takes all hex digits that follow: unsplit, the "c"
  // of "cher" would become part of it.
  const std::string latin1 = dir.file(
      "Haushaltsb\xfc"
      "cher.mxf");  // not UTF-8
  // A relative report name that starts with a dash is passed with its folder, so the viewer cannot
  // read it as an option. The last case keeps its single Latin-1 byte instead of being converted
  // to UTF-8.
  const Case cases[] = {
      {{"-Ihome.mxf", "-R-x.txt"}, cwd + "/-x.txt"},
      {{"-Ihome.mxf"}, cwd + "/report.txt"},
      {{"-I" + latin1, "-R" + dir.file("Bericht f\xfcr 1995.txt")},
       dir.file("Bericht f\xfcr 1995.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen);
    // Removes the file of the previous round; otherwise the wait below would end at once with the
    // old content.
    std::remove(dir.file("seen").c_str());
    commandLine(c.args);
    Dialog d;
    d.dlg.mrphReport();
    EXPECT_EQ(std::vector<std::string>{}, d.boxes);
    for (int i = 0; i < 100 && !fileExists(dir.file("seen")); ++i) QThread::msleep(20);
    EXPECT_EQ(c.seen, readFile(dir.file("seen")));
  }
  unsetenv("TARNWICK_VIEWER");
}

TEST(Dialog, RealMessageBoxesReturnTheButtonPressed) {
  commandLine({});
  // Uses the dialog without the wrapper, whose callback would answer in place of the real box.
  TMXFConv dlg;
  for (auto [button, expected] : {std::pair{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}}) {
    // MBox blocks until a button is pressed, so the click has to be queued beforehand. The timer
    // fires inside the event loop of the box, when the box is the active modal widget.
    QTimer::singleShot(0, [button = button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, box);
      EXPECT_EQ(QMessageBox::Question, box->icon());
      box->button(button)->click();
    });
    EXPECT_EQ(expected, dlg.MBox("Sure?", "Question", kMbYesNo | kMbIconQuestion));
  }
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(QMessageBox::Critical, box->icon());
    EXPECT_EQ("Tarnwick", box->windowTitle().toStdString());
    box->button(QMessageBox::Ok)->click();
  });
  // No button type is given, only the icon, and the box then has an OK button.
  EXPECT_EQ(kIdOk, dlg.MBox("Stop", "Tarnwick", kMbIconStop));
}

TEST(Dialog, ABoxIsWideEnoughForItsWholeCaption) {
  commandLine({});
  TMXFConv dlg;
  for (const char* caption : {"File not found", "Error in WinExec", "Conversion Finished"}) {
    SCOPED_TRACE(caption);
    QTimer::singleShot(0, [caption] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, box);
      // Measures in bold because title bars often draw the caption that way, which makes it wider.
      QFont bold = box->font();
      bold.setBold(true);
      const QFontMetrics fm(bold);
      // The caption, the window's icon and three title buttons fit across the box.
      EXPECT_GE(box->width(), fm.horizontalAdvance(caption) + 4 * fm.height());
      box->button(QMessageBox::Ok)->click();
    });
    // The text is short, so the caption alone decides how wide the box must be. A caption of 110
    // pixels with a line height of 16 asks for at least 174.
    dlg.MBox("xdg-open", caption, kMbOk);
  }
}

TEST(Dialog, EscapeDoesNotCloseTheMainWindow) {
  commandLine({});
  Dialog d;
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // QDialog by default rejects itself on Escape and disappears. The main window overrides this,
  // and the event is delivered before the next line runs.
  QApplication::sendEvent(&d.dlg, &esc);
  EXPECT_TRUE(d.dlg.isVisible());
}

TEST(Dialog, ExitEndsWithCodeZero) {
  commandLine({});
  // The Exit button ends the process and does not return, so it is pressed in a child process.
  EXPECT_EXIT(
      {
        TMXFConv dlg;
        dlg.findChild<QPushButton*>("ctl1")->click();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Controls3d, CopyAndSetUp) {
  TempDir dir;
  writeFile(dir.file("src.bin"), std::string(5000, '\x1a') + "\r\n\0end");
  EXPECT_EQ(1, myCopyFile(dir.file("src.bin"), dir.file("copy.bin")));
  // Compares the bytes, so control characters and CR LF have to pass through the copy unchanged.
  EXPECT_EQ(readFile(dir.file("src.bin")), readFile(dir.file("copy.bin")));
  EXPECT_EQ(0, myCopyFile(dir.file("missing.bin"), dir.file("other.bin")));
  EXPECT_EQ(0, myCopyFile(dir.file("src.bin"), dir.file("no/folder/copy.bin")));
  // /dev/full can be opened but refuses every write, so the copy must notice a failed write and
  // not only a failed open.
  EXPECT_EQ(0, myCopyFile(dir.file("src.bin"), "/dev/full"));

  const std::string program = dir.file("prog"), system = dir.file("sys");
  EXPECT_FALSE(setUp3dControls(system, program));  // in neither place: plain controls
  // Only the program folder is created here. The system folder does not exist yet, so the set-up
  // has to make it before it can copy the file.
  mkdir(program.c_str(), 0755);
  writeFile(program + "/" + kStyleFileName, readFile(TARNWICK_STYLE_FILE));
  EXPECT_TRUE(setUp3dControls(system, program));  // copied into the system folder
  EXPECT_EQ(readFile(TARNWICK_STYLE_FILE), readFile(system + "/" + kStyleFileName));
  EXPECT_NE(std::string::npos, qApp->styleSheet().toStdString().find("QPushButton"));
  // With the installed file gone, the next success can come only from the copy. The added slash
  // shows that a folder may be given either way.
  std::remove((program + "/" + kStyleFileName).c_str());
  EXPECT_TRUE(setUp3dControls(system + "/", program));  // found there next time
  // The style sheet belongs to the whole application and would change the look and the measures of
  // later tests.
  qApp->setStyleSheet("");
}

TEST(Controls3d, TheLookFollowsTheDesktopsPalette) {
  commandLine({});
  const QPalette before = qApp->palette();
  ASSERT_TRUE(enableCtl3d(TARNWICK_STYLE_FILE));
  for (const QColor& window : {QColor(40, 40, 44), QColor(236, 236, 236)}) {
    SCOPED_TRACE(window.name().toStdString());
    QPalette theme(window);
    // Chooses a text colour that contrasts with the window: a lightness of 42 is below 128 and
    // gives white, 236 gives black.
    theme.setColor(QPalette::ButtonText, window.lightness() < 128 ? Qt::white : Qt::black);
    qApp->setPalette(theme);
    TMXFConv dlg;
    const QImage shot = dlg.grab().toImage();
    // The pixel lies near the left edge, clear of the controls. A tolerance of 24 allows for
    // shading but cannot confuse the themes: around 42 it reaches only to 66.
    EXPECT_NEAR(window.lightness(), QColor(shot.pixel(2, shot.height() / 2)).lightness(), 24);
    const QPalette text = dlg.findChild<QLabel*>("ctl295")->palette();
    EXPECT_EQ(theme.color(QPalette::ButtonText), text.color(QPalette::WindowText));
  }
  qApp->setPalette(before);
  qApp->setStyleSheet("");
}

TEST(Controls3d, AnUpgradeReplacesTheUsersOlderCopy) {
  TempDir dir;
  const std::string program = dir.file("prog"), system = dir.file("sys");
  mkdir(program.c_str(), 0755);
  mkdir(system.c_str(), 0755);
  const std::string oldStyle = "QPushButton { color: red; }\n";
  const std::string newStyle = "QPushButton { color: blue; }\n";
  struct Case {
    const char* what;
    std::string installed, kept, expected;
  };
  const Case cases[] = {
      {"the same", newStyle, newStyle, newStyle},
      {"an older copy", newStyle, oldStyle, newStyle},
      {"no installed style: the copy stays", "", oldStyle, oldStyle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is used for every case, so the file of the previous round is removed; the third
    // case depends on it being absent.
    std::remove((program + "/" + kStyleFileName).c_str());
    if (!c.installed.empty()) writeFile(program + "/" + kStyleFileName, c.installed);
    writeFile(system + "/" + kStyleFileName, c.kept);
    EXPECT_TRUE(setUp3dControls(system, program));
    EXPECT_EQ(c.expected, readFile(system + "/" + kStyleFileName));
    // The style in use must match the file kept, which shows that the new content is loaded and
    // not merely copied.
    EXPECT_EQ(c.expected, qApp->styleSheet().toStdString());
  }
  // A copy that cannot be replaced: the installed style is used all the same.
  writeFile(program + "/" + kStyleFileName, newStyle);
  writeFile(system + "/" + kStyleFileName, oldStyle);
  // Makes the copy read-only, so replacing its content fails and the set-up has to load the
  // installed file directly.
  chmod((system + "/" + kStyleFileName).c_str(), 0444);
  if (geteuid() != 0) {  // root writes through the mode
    EXPECT_TRUE(setUp3dControls(system, program));
    EXPECT_EQ(newStyle, qApp->styleSheet().toStdString());
  }
  qApp->setStyleSheet("");
}

TEST(Controls3d, TheUsersFoldersAreScratchFolders) {
  const std::string home = std::getenv("HOME");
  const std::string data = hostSystemDirectory();
  // A position of 0 means that the folder lies below HOME, so copies of the style end up there.
  EXPECT_EQ(0u, data.find(home + "/")) << data;
  // Fails when the tests run with the user's own HOME, where they would change real settings.
  EXPECT_NE(std::string::npos, home.find("/twhome")) << home;
}

}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform already set in the environment, for example to watch the
  // tests on a screen. It must come before QApplication, which reads the variable when it is
  // built.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // HOME and the XDG folders, where the dialog keeps its settings, are a
  // scratch folder of the test helpers.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
