/*
 * Tests the cabinet tree and its text file, from parsing to saving. ReadText turns lines into a
 * CabinetTree, taking the depth from the leading white space, and ToText writes the tree back with
 * one tab per level. LoadCabinetFile and SaveCabinetFile do this on disk and report some failures
 * in message boxes, which ScriptedMessages collects for the test. Trees are compared through
 * Shape(), so a mismatch prints as depths and names.
 */
#include "viewer/storage/CabinetFile.h"
#include "viewer/storage/CabinetName.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vexa;

namespace {

// The tree as "depth:name" in pre-order.
QStringList Shape(const CabinetTree& tree) {
    QStringList out;
    for (const CabinetNode* node : tree.PreOrder()) {
        out << QStringLiteral("%1:%2").arg(node->Level()).arg(node->Name);
    }
    return out;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(CabinetTree, ReadingLevels) {
    struct Case {
        const char* what;
        QByteArray text;
        QStringList shape;
    };
    // Some rows pin down less obvious rules. The first line is put at level 0 however far it is
    // indented, and the levels after it are taken as written. A line holding just a tab is a
    // cabinet with an empty name, not a blank line to skip. The byte E9 before a line end is not
    // valid UTF-8, so that text is taken as Windows-1252 and gives the same name as the UTF-8 row.
    const std::vector<Case> cases = {
        {"the example",
         "General\r\n\tTraffic\r\n\t\tBridges\r\nWeather\r\n",
         {"0:General", "1:Traffic", "2:Bridges", "0:Weather"}},
        {"empty file", "", {}},
        {"CR, LF and a last line without end", "A\rB\n\tC", {"0:A", "0:B", "1:C"}},
        {"leading spaces are depth, inner spaces are kept", "A\r\n B c\r\n", {"0:A", "1:B c"}},
        {"first line indented is still top-level", "\t\tTop\r\n\tChild\r\n", {"0:Top", "1:Child"}},
        {"up several levels at once",
         "A\r\n\tB\r\n\t\tC\r\n\t\t\tD\r\n\tE\r\nF\r\n",
         {"0:A", "1:B", "2:C", "3:D", "1:E", "0:F"}},
        {"an empty name keeps its place", "A\r\n\t\r\n\tB\r\n", {"0:A", "1:", "1:B"}},
        {"Windows-1252 names", "Caf\xe9\r\n", {QStringLiteral("0:Caf\u00e9")}},
        {"UTF-8 names", "Caf\xc3\xa9\r\n", {QStringLiteral("0:Caf\u00e9")}},
    };
    for (const Case& c : cases) {
        CabinetTree tree;
        EXPECT_TRUE(tree.ReadText(c.text).ok) << c.what;
        EXPECT_EQ(Shape(tree), c.shape) << c.what;
    }
}

TEST(CabinetTree, TooDeepALineStopsTheReading) {
    CabinetTree tree;
    // This node is gone at the end: reading replaces the old tree even when it fails partway.
    tree.AddChild(nullptr, QStringLiteral("old"));
    // After B at level 1 the deepest level allowed is 2, and the third line has 3 tabs. Reading
    // stops there, so C is not added although its own level would be fine, while A and B stay.
    const CabinetTree::ReadResult result = tree.ReadText("A\r\n\tB\r\n\t\t\tDeep one\r\nC\r\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.badLevel, 3);
    EXPECT_EQ(result.badName, QStringLiteral("Deep one"));
    EXPECT_EQ(Shape(tree), (QStringList{"0:A", "1:B"}));
}

TEST(CabinetTree, WritesPreOrderWithTabsAndCrLf) {
    CabinetTree tree;
    CabinetNode* general = tree.AddChild(nullptr, QStringLiteral("General"));
    CabinetNode* traffic = tree.AddChild(general, QStringLiteral("Traffic"));
    tree.AddChild(traffic, QStringLiteral("Bridges"));
    tree.AddChild(nullptr, QStringLiteral("Weather \u00e9"));
    // Names go out as UTF-8, so the accented letter becomes the two bytes C3 A9.
    EXPECT_EQ(tree.ToText(), QByteArray("General\r\n\tTraffic\r\n\t\tBridges\r\nWeather \xc3\xa9\r\n"));

    CabinetTree again;
    ASSERT_TRUE(again.ReadText(tree.ToText()).ok);
    EXPECT_EQ(Shape(again), Shape(tree));
}

TEST(CabinetTree, PositionsArePreOrder) {
    CabinetTree tree;
    ASSERT_TRUE(tree.ReadText("General\r\n\tTraffic\r\n\t\tBridges\r\nWeather\r\n").ok);
    EXPECT_EQ(tree.Count(), 4);
    const std::vector<QString> names = {"General", "Traffic", "Bridges", "Weather"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(tree.NodeAt(i), nullptr);
        EXPECT_EQ(tree.NodeAt(i)->Name, names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(tree.PositionOf(tree.NodeAt(i)), i);
    }
    // Valid positions run from 0 to Count() - 1; one outside gives null, and a node that is not in
    // the tree gives -1.
    EXPECT_EQ(tree.NodeAt(4), nullptr);
    EXPECT_EQ(tree.NodeAt(-1), nullptr);
    CabinetNode stranger;
    EXPECT_EQ(tree.PositionOf(&stranger), -1);
}

TEST(CabinetTree, DeepNestingDoesNotRecurse) {
    QByteArray text;
    // One chain of 3000 cabinets, each a level below the one before. Line i has i tabs, about 4.5
    // MB of text in all. A walk that took a stack frame per level would go 3000 calls deep here.
    const int depth = 3000;
    for (int i = 0; i < depth; ++i) {
        text += QByteArray(i, '\t') + "n\r\n";
    }
    CabinetTree tree;
    ASSERT_TRUE(tree.ReadText(text).ok);
    EXPECT_EQ(tree.Count(), depth);
    EXPECT_EQ(tree.ToText(), text);
}

TEST(CabinetFile, MissingFileGivesGeneralAndWritesIt) {
    test::TempDir dir;
    test::ScriptedMessages messages;
    const QString path = dir.file(QStringLiteral("zcamkl.dat"));
    CabinetTree tree;
    // A missing file is the normal first start, so the default tree is made and saved at once
    // without any message.
    EXPECT_EQ(LoadCabinetFile(path, tree), CabinetLoad::Created);
    EXPECT_EQ(Shape(tree), QStringList{"0:General"});
    EXPECT_EQ(ReadFile(path), QByteArray("General\r\n"));
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST(CabinetFile, InvalidLevelIsReportedOnceAndTheStartGoesOn) {
    test::TempDir dir;
    test::ScriptedMessages messages;
    const QString path = dir.file(QStringLiteral("zcamkl.dat"));
    // Level 2 directly below level 0 is the error. The %s must come out in the message as it
    // stands, which fails if the name is ever used as a format string. The last line is too deep
    // as well, but reading has stopped by then, so there is one box and not two.
    WriteFile(path, "A\r\n\t\tToo %s deep\r\n\t\t\tdeeper\r\n");
    CabinetTree tree;
    EXPECT_EQ(LoadCabinetFile(path, tree), CabinetLoad::InvalidLevel);
    EXPECT_EQ(Shape(tree), QStringList{"0:A"});
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].text, QStringLiteral("Invalid level (2) for item \"Too %s deep\""));
    EXPECT_EQ(messages.asked()[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(ReadFile(path), QByteArray("A\r\n\t\tToo %s deep\r\n\t\t\tdeeper\r\n")); // not rewritten
}

TEST(CabinetFile, UnreadableOrOversizedFileLeavesTreeAndFileAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        CabinetLoad load;
        int boxes;
    };
    // What is not a regular file is refused without a box; only the oversized file brings one.
    // Opening the FIFO in the usual way would wait for a writer, and reading the device to its end
    // would never finish.
    const std::vector<Case> cases = {
        {"a folder", [](const QString& p) { QDir().mkpath(p); }, CabinetLoad::Unreadable, 0},
        {"a FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }, CabinetLoad::Unreadable,
         0},
        {"an endless device", [](const QString& p) { QFile::link(QStringLiteral("/dev/zero"), p); },
         CabinetLoad::Unreadable, 0},
        {"past the limit",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("A\r\n");
             // One byte past the limit is enough. The file starts with a valid line, so a loader
             // that read it before checking the size would put A in the tree.
             ASSERT_TRUE(file.resize(kCabinetFileLimit + 1));
         },
         CabinetLoad::TooLarge, 1},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so the count of boxes starts at zero and no file is left
        // from the case before.
        test::TempDir dir;
        test::ScriptedMessages messages;
        const QString path = dir.file(QStringLiteral("zcamkl.dat"));
        c.make(path);
        const QFileInfo before(path);
        CabinetTree tree;
        // Unlike a bad level, these failures come before any parsing, so the caller's tree must
        // survive.
        tree.AddChild(nullptr, QStringLiteral("kept"));
        EXPECT_EQ(LoadCabinetFile(path, tree), c.load) << c.what;
        EXPECT_EQ(Shape(tree), QStringList{"0:kept"}) << c.what;
        ASSERT_EQ(messages.asked().size(), c.boxes) << c.what;
        if (c.boxes > 0) {
            EXPECT_TRUE(messages.asked()[0].text.contains(QStringLiteral("is damaged"))) << c.what;
            EXPECT_TRUE(messages.asked()[0].text.contains(path)) << c.what;
        }
        const QFileInfo after(path);
        EXPECT_EQ(after.size(), before.size()) << c.what;
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << c.what;
        EXPECT_EQ(after.isDir(), before.isDir()) << c.what;
    }
}

TEST(CabinetFile, SaveReplacesTheFileAndReportsFailures) {
    test::TempDir dir;
    test::ScriptedMessages messages;
    const QString path = dir.file(QStringLiteral("zcamkl.dat"));
    CabinetTree tree;
    // The inner call returns the new node A, which becomes the parent of B.
    tree.AddChild(tree.AddChild(nullptr, QStringLiteral("A")), QStringLiteral("B"));
    ASSERT_TRUE(SaveCabinetFile(path, tree));
    EXPECT_EQ(ReadFile(path), QByteArray("A\r\n\tB\r\n"));
    CabinetTree loaded;
    EXPECT_EQ(LoadCabinetFile(path, loaded), CabinetLoad::Loaded);
    EXPECT_EQ(Shape(loaded), Shape(tree));

    const QString nowhere = dir.file(QStringLiteral("missing/zcamkl.dat"));
    EXPECT_FALSE(SaveCabinetFile(nowhere, tree));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.asked()[0].text.startsWith(QStringLiteral("Cannot create file \"") + nowhere));
    // The listing also shows that saving leaves no helper file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("zcamkl.dat")});
}

TEST(CabinetName, TypedNamesBecomeNamesTheFileReadsBack) {
    struct Case {
        QString typed;
        std::optional<QString> name;
    };
    // White space at the front would be read back as depth, so it is cut, while trailing spaces
    // are harmless and stay. CR and LF each become a space, which is why "Two\r\nlines" has two. A
    // line end at the front turns into a space first and is then cut with the others. If nothing
    // remains there is no name.
    const std::vector<Case> cases = {
        {QStringLiteral("Weather"), QStringLiteral("Weather")},
        {QStringLiteral("  Weather"), QStringLiteral("Weather")},
        {QStringLiteral("\t Weather  "), QStringLiteral("Weather  ")},
        {QStringLiteral("Rain and sun"), QStringLiteral("Rain and sun")},
        {QStringLiteral("Two\r\nlines"), QStringLiteral("Two  lines")},
        {QStringLiteral("\nAfter a line end"), QStringLiteral("After a line end")},
        {QStringLiteral("   "), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> name = CabinetNameFrom(c.typed);
        EXPECT_EQ(name, c.name) << c.typed.toStdString();
        if (!name) {
            continue;
        }
        // Stored as the second cabinet below a first one, it comes back where it was, as it was.
        CabinetTree tree;
        CabinetNode* top = tree.AddChild(nullptr, QStringLiteral("General"));
        // A tab left at the front of the name would change the depth, and a line end would split
        // it into two cabinets. The cabinet added after it shows that what follows keeps its place
        // too.
        tree.AddChild(top, *name);
        tree.AddChild(nullptr, QStringLiteral("Later"));
        CabinetTree again;
        ASSERT_TRUE(again.ReadText(tree.ToText()).ok);
        EXPECT_EQ(Shape(again), Shape(tree)) << c.typed.toStdString();
    }
}
