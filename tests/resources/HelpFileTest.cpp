// The help file as shipped: one anchor per context the program opens, every internal link
// leading somewhere, every picture inside the file and readable by the help window.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QString HelpText() {
    QFile file(QStringLiteral(VEXA_DIST_DIR "/Vexaview.hlp"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSet<QString> Anchors(const QString& html) {
    QSet<QString> anchors;
    static const QRegularExpression pattern(QStringLiteral(R"re(<a\s+[^>]*(?:name|id)="([^"]+)")re"));
    for (const QRegularExpressionMatch& m : pattern.globalMatch(html)) {
        anchors.insert(m.captured(1));
    }
    return anchors;
}

// Each context the program opens stands once, at its own section: a number given twice opens the
// help at the first of them.
TEST(HelpFile, HasOneAnchorForEveryContextAtItsSection) {
    const QString html = HelpText();
    const struct {
        int context;
        const char* heading;
    } contexts[] = {
        {100, "Vexaview Help"},     {101, "Quick start"},       {102, "Options: General"},
        {103, "Options: Monitor"},  {104, "Options: Cameras"},  {105, "Options: New Camera Defaults"},
        {106, "Camera Properties"}, {107, "The camera window"}, {108, "The grid window"},
        {109, "Options: Streams"},
    };
    for (const auto& c : contexts) {
        const QString anchor = QStringLiteral("<a name=\"%1\"></a>").arg(c.context);
        EXPECT_EQ(html.count(anchor), 1) << c.context;
        EXPECT_TRUE(html.contains(anchor + QLatin1String(c.heading) + QLatin1String("</h"))) << c.context;
    }
    static const QRegularExpression pattern(QStringLiteral(R"re(<a\s+[^>]*(?:name|id)="([^"]+)")re"));
    QSet<QString> seen;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(html)) {
        EXPECT_FALSE(seen.contains(m.captured(1))) << "the anchor " << m.captured(1).toStdString() << " stands twice";
        seen.insert(m.captured(1));
    }
}

TEST(HelpFile, EveryInternalLinkLeadsToAnAnchor) {
    const QString html = HelpText();
    const QSet<QString> anchors = Anchors(html);
    static const QRegularExpression link(QStringLiteral(R"re(href="([^"]*)")re"));
    int links = 0;
    for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
        const QString target = m.captured(1);
        ASSERT_TRUE(target.startsWith(QLatin1Char('#'))) << "links outside the file: " << target.toStdString();
        EXPECT_TRUE(anchors.contains(target.mid(1))) << target.toStdString();
        ++links;
    }
    EXPECT_GT(links, 20);
}

TEST(HelpFile, PicturesAreInsideTheFileAndTheHelpWindowShowsThem) {
    const QString html = HelpText();
    static const QRegularExpression image(QStringLiteral(R"re(<img\s+src="([^"]+)")re"));
    QTextBrowser browser;
    browser.setHtml(html);
    int pictures = 0;
    for (const QRegularExpressionMatch& m : image.globalMatch(html)) {
        const QString src = m.captured(1);
        ASSERT_TRUE(src.startsWith(QLatin1String("data:image/png;base64,"))) << src.left(40).toStdString();
        QImage decoded;
        EXPECT_TRUE(decoded.loadFromData(QByteArray::fromBase64(src.mid(22).toLatin1()), "PNG"));
        const QVariant shown = browser.document()->resource(QTextDocument::ImageResource, QUrl(src));
        EXPECT_FALSE(shown.value<QImage>().isNull() && shown.value<QPixmap>().isNull())
            << "the help window cannot show picture " << pictures;
        ++pictures;
    }
    EXPECT_GE(pictures, 2);
}

TEST(HelpFile, OpensAtEachContextInTheHelpWindow) {
    QTextBrowser browser;
    browser.resize(500, 300);
    browser.setHtml(HelpText());
    browser.show();
    int lastTop = -1;
    for (const int context : {100, 101, 106, 107, 108, 109}) {
        browser.scrollToAnchor(QString::number(context));
        const int top = browser.verticalScrollBar()->value();
        if (context > 100) {
            EXPECT_NE(top, lastTop) << "context " << context << " does not move the view";
        }
        lastTop = top;
    }
}

} // namespace
