/*
 * Breaks text into lines with QTextLayout and cuts the spaces at both ends of each line. Each
 * paragraph is measured without its mnemonic marks, and the line ends are then mapped back to the
 * marked text.
 */
#include "frontends/qt/TextLines.h"

#include <QTextLayout>
#include <QTextOption>

#include <vector>

namespace rw::qt {

namespace {

QString wrapParagraph(const QString& paragraph, const QFont& font, int width, bool mnemonics) {
    // What is shown, and where each of its characters stands in the paragraph.
    QString shown;
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        // In "&Go on" the mark is skipped and at becomes 1, 2, 3, 4, 5; "&&" yields its second
        // '&'. A single '&' at the very end is kept as a character.
        if (mnemonics && paragraph[i] == QLatin1Char('&') && i + 1 < paragraph.size())
            ++i;
        shown += paragraph[i];
        at.push_back(i);
    }
    if (shown.isEmpty())
        return paragraph;
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line has no text length until its width is set.
        line.setLineWidth(width);
        qsizetype first = line.textStart();
        qsizetype end = first + line.textLength();
        while (end > first && shown[end - 1].isSpace())
            --end;
        // A line of nothing but spaces is dropped.
        if (end == first)
            continue;
        // From just after the previous shown character, so that a mark before the first one
        // stays with it.
        const qsizetype from = first == 0 ? 0 : at[static_cast<std::size_t>(first - 1)] + 1;
        const qsizetype to = at[static_cast<std::size_t>(end - 1)] + 1;
        QString piece = paragraph.mid(from, to - from);
        while (!piece.isEmpty() && piece.front().isSpace())
            piece.remove(0, 1);
        lines << piece;
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString wrapRightToLeft(const QString& text, const QFont& font, int width, bool mnemonics) {
    // Existing line breaks are kept, and an empty paragraph stays an empty line.
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (QString& p : paragraphs)
        p = wrapParagraph(p, font, width, mnemonics);
    return paragraphs.join(QLatin1Char('\n'));
}

} // namespace rw::qt
