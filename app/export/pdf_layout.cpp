/*
 * Lays out and paints a tree of nodes (text, boxes, rows, columns, images, gaps and tables) onto
 * paged Qt devices, ending in PDF bytes. Each node's layout takes a maximum width and stores its
 * size and child positions in the node. Paint later draws the node at a rectangle its parent
 * supplies. Placements are measured from the start edge, and physical() mirrors them on
 * right-to-left pages. Document::flow stacks body blocks between a per-page header and footer,
 * splits tables by row and hands each finished page to a callback; paginate keeps the pages, print
 * paints and releases each page as it is finished, and toPdf drives print on a PDF writer. Layout
 * must run before paint, because paint reads what layout stored.
 */
#include "export/pdf_layout.h"

#include "base/log.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

// True as soon as any character falls in the range 0x0600 to 0x06FF; such text then defaults to
// right-to-left when no direction is set, and an empty string is left-to-right.
bool rtlText(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    }
    return false;
}

// Offset of a child of size `inner` within `outer` for an alignment along one axis.
qreal offset(Align align, qreal outer, qreal inner)
{
    // Example for outer 100 and inner 40: Start gives 0, Center 30 and End 60. A child wider than
    // its space gets a negative offset and overflows evenly on both sides under Center.
    switch (align) {
    case Align::Start:
        return 0;
    case Align::Center:
        return (outer - inner) / 2;
    case Align::End:
        return outer - inner;
    }
    // Reached only for a value outside the enumeration, which places the child at the start.
    return 0;
}

// The physical rectangle of a child placed `place.x` points from the start edge of `parent`.
QRectF physical(const QRectF &parent, const QRectF &place, Qt::LayoutDirection direction)
{
    // On a right-to-left page the start edge is the right one, so the child's far edge lies
    // place.x inside it. For parent left 50 and width 200 with place x 10 and width 40, x is 200
    // instead of 60.
    const qreal x = direction == Qt::RightToLeft ? parent.right() - place.x() - place.width()
                                                 : parent.left() + place.x();
    return QRectF(x, parent.top() + place.y(), place.width(), place.height());
}

} // namespace

// ---- Font

std::optional<Font> Font::fromData(const QByteArray &data, QString *error)
{
    // Empty data is turned away before registration; a failed registration gives id -1 and
    // therefore no families.
    const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        // The error text is written only when a pointer is given; either way the result is empty.
        if (error)
            *error = QStringLiteral("the data is no usable font");
        return std::nullopt;
    }
    Font font;
    font.m_family = families.first();
    // The file's own style, so bold text is drawn from these outlines even when the
    // family has a bold face of its own registered too.
    const QStringList styles = QFontDatabase::styles(font.m_family);
    // Without a "Regular" style the style name stays empty, and the face is chosen from the family
    // and weight alone.
    font.m_style = styles.contains(QStringLiteral("Regular")) ? QStringLiteral("Regular") : QString();
    return font;
}

std::optional<Font> Font::load(const QString &path, QString *error)
{
    QFile file(path);
    // An unreadable file reports the file's own error string and never reaches fromData.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return fromData(file.readAll(), error);
}

QFont Font::font(const TextStyle &style, qreal scale) const
{
    // The key packs hundredths of the size from bit 33, thousandths of the scale from bit 1 and
    // bold in bit 0. For example, size 10, scale 1 and bold give 1000<<33 | 1000<<1 | 1, so values
    // equal at those precisions share an entry.
    const quint64 key = (quint64(std::llround(style.size * 100)) << 33) | (quint64(std::llround(scale * 1000)) << 1)
                        | (style.bold ? 1 : 0);
    // m_cache is reached through a pointer, which lets this const method still fill it.
    if (auto it = m_cache->constFind(key); it != m_cache->cend())
        return *it;
    QFont f(m_family);
    if (!m_style.isEmpty())
        f.setStyleName(m_style);
    // The painter is scaled by scale before drawing, so the point size is divided by it to keep
    // the text at style.size points on the page.
    f.setPointSizeF(style.size / scale);
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    // Without hinting, glyph widths do not snap to the device's pixel grid, so measured widths
    // stay the same at any resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    m_cache->insert(key, f);
    return f;
}

// ---- TextCache

const TextCache::Entry *TextCache::find(const QString &key) const
{
    // The returned pointer points into the hash and stays usable only until the next insert, which
    // may rehash the hash or clear it.
    auto it = m_entries.constFind(key);
    return it == m_entries.cend() ? nullptr : &*it;
}

void TextCache::insert(const QString &key, Entry entry)
{
    // Bounded: a long pass of ever new texts starts over now and then.
    if (m_entries.size() >= 4096)
        m_entries.clear();
    // Inserting an existing key replaces its entry.
    m_entries.insert(key, std::move(entry));
}

// ---- Node

Node::~Node() = default;

// ---- Text

Text::Text(QList<Span> spans) : m_spans(std::move(spans)) {}

QString Text::plainText() const
{
    QString s;
    // Spans are joined with nothing between them, so each span's start offset here matches the
    // format range built in layout.
    for (const Span &span : m_spans)
        s += span.text;
    return s;
}

QSizeF Text::layout(const LayoutContext &ctx, qreal maxWidth)
{
    const QString whole = plainText();
    // Without spans the default style sizes an empty layout.
    const TextStyle base = m_spans.isEmpty() ? TextStyle{} : m_spans.first().style;
    QString key;
    // Only print supplies a cache, and only texts of one span and at most 16 characters use it.
    // The key holds every input to the layout except the colour, which paint applies through the
    // pen.
    if (ctx.texts && m_spans.size() == 1 && whole.size() <= 16) {
        // The key is built from the size, 'b' or 'r' for weight, the width, a letter for the
        // alignment, the line limit and 'R', 'L' or 'T' for the direction. The 0x1F separator
        // keeps the text apart from the numbers before it.
        key = QString::number(base.size) + QLatin1Char(base.bold ? 'b' : 'r') + QString::number(maxWidth)
              + QLatin1Char('a' + int(align)) + QString::number(maxLines)
              + QLatin1Char(direction ? (*direction == Qt::RightToLeft ? 'R' : 'L') : 'T') + QChar(0x1F) + whole;
        if (const TextCache::Entry *hit = ctx.texts->find(key)) {
            // A hit shares the same QTextLayout object with every other node laid out under that
            // key.
            m_layout = hit->layout;
            m_size = hit->size;
            return m_size;
        }
    }
    // The layout is built against the device so its metrics match the page, and it uses the first
    // span's style as its base font.
    m_layout = std::make_shared<QTextLayout>(whole, ctx.font->font(base, ctx.scale), ctx.device);
    // Kept shaped until painted, or painting shapes the text again.
    m_layout->setCacheEnabled(true);
    // One span is drawn in the painter's pen; several carry their own formats.
    if (m_spans.size() > 1) {
        // Each range starts where the previous span ended: spans "ab" and "cde" give ranges at 0
        // length 2 and at 2 length 3, each with its own font and colour.
        QList<QTextLayout::FormatRange> formats;
        formats.reserve(m_spans.size());
        int at = 0;
        for (const Span &span : m_spans) {
            QTextLayout::FormatRange range;
            range.start = at;
            range.length = int(span.text.size());
            range.format.setFont(ctx.font->font(span.style, ctx.scale));
            range.format.setForeground(span.style.color);
            formats.append(range);
            at += range.length;
        }
        m_layout->setFormats(formats);
    }
    // An explicit direction wins; otherwise the characters decide.
    const Qt::LayoutDirection dir = direction.value_or(rtlText(whole) ? Qt::RightToLeft : Qt::LeftToRight);
    // Lines are laid out left-aligned in absolute terms and positioned by hand below, so the
    // option cannot mirror them a second time.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(dir);
    // A word longer than the width is broken anywhere rather than overflowing.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    m_layout->setTextOption(option);

    qreal height = 0;
    qreal width = 0;
    m_layout->beginLayout();
    for (;;) {
        // With maxLines set, text after the last allowed line gets no line and is never drawn.
        if (maxLines > 0 && m_layout->lineCount() >= maxLines)
            break;
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(maxWidth, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    m_layout->endLayout();
    // The clamp keeps an unbreakable run from widening the node past the limit; a negative limit
    // gives width 0.
    width = std::min(width, std::max<qreal>(maxWidth, 0));

    // Each line in its place within the paragraph's width.
    const Align visual = dir == Qt::RightToLeft && align != Align::Center
                             ? (align == Align::Start ? Align::End : Align::Start)
                             : align;
    // Lines were laid out left-absolute, so Start and End swap on right-to-left text. In a
    // paragraph 100 wide, a 60-wide line aligned Start on such text sits at x 40.
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        QTextLine line = m_layout->lineAt(i);
        line.setPosition(QPointF(offset(visual, width, line.naturalTextWidth()), line.y()));
    }
    m_size = QSizeF(width, height);
    // Only a cacheable text that missed the cache has a key, so only such texts are stored.
    if (!key.isEmpty())
        ctx.texts->insert(key, {m_layout, m_size});
    return m_size;
}

void Text::paint(QPainter &painter, const QRectF &rect, const LayoutContext &) const
{
    // A text that was never laid out paints nothing.
    if (!m_layout)
        return;
    // A single span takes its colour from the pen, because a cached layout shared by several nodes
    // holds no colour of its own.
    if (m_spans.size() == 1)
        painter.setPen(m_spans.first().style.color);
    m_layout->draw(&painter, rect.topLeft());
}

// ---- Box

Box::Box(NodePtr c) : child(std::move(c)) {}

QSizeF Box::layout(const LayoutContext &ctx, qreal maxWidth)
{
    // The border is counted on both sides of each axis.
    const qreal frame = border.width;
    const qreal outerWidth = width.value_or(maxWidth);
    const qreal innerMax = std::max<qreal>(0, outerWidth - padding.horizontal() - 2 * frame);
    m_childSize = child ? child->layout(ctx, innerMax) : QSizeF();
    // Example with no fixed width, maxWidth 200, padding 5 on each side, border 1 and a 50-wide
    // child: the inner limit is 188 and the width is 50+10+2 = 62, or 200 with expand.
    qreal w = width ? *width : (expand ? maxWidth : m_childSize.width() + padding.horizontal() + 2 * frame);
    // A fixed width may exceed maxWidth, but a computed width never does.
    if (!width)
        w = std::min(w, maxWidth);
    // A fixed height wins even when the child is taller; otherwise minHeight is the floor.
    const qreal h = height ? *height
                           : std::max(minHeight, m_childSize.height() + padding.vertical() + 2 * frame);
    m_size = QSizeF(w, h);
    return m_size;
}

void Box::paint(QPainter &painter, const QRectF &rect, const LayoutContext &ctx) const
{
    if (background.isValid() || border.width > 0) {
        painter.save();
        // The outline is inset by half the border so the stroke, centred on the path, stays inside
        // rect.
        const qreal half = border.width / 2;
        const QRectF outline = rect.adjusted(half, half, -half, -half);
        painter.setPen(border.width > 0 ? QPen(border.color, border.width) : QPen(Qt::NoPen));
        painter.setBrush(background.isValid() ? QBrush(background) : QBrush(Qt::NoBrush));
        if (border.radius > 0)
            painter.drawRoundedRect(outline, border.radius, border.radius);
        else
            painter.drawRect(outline);
        painter.restore();
    }
    if (!child)
        return;
    const qreal frame = border.width;
    const QRectF inner(0, 0, rect.width() - padding.horizontal() - 2 * frame,
                       rect.height() - padding.vertical() - 2 * frame);
    // The child is placed from the start edge past the padding and border and aligned within the
    // inner area; physical() then mirrors it on right-to-left pages.
    const QRectF place(padding.start + frame + offset(alignX, inner.width(), m_childSize.width()),
                       padding.top + frame + offset(alignY, inner.height(), m_childSize.height()),
                       m_childSize.width(), m_childSize.height());
    child->paint(painter, physical(rect, place, ctx.direction), ctx);
}

void Box::release()
{
    if (child)
        child->release();
}

// ---- Group, Row, Column

void Group::paint(QPainter &painter, const QRectF &rect, const LayoutContext &ctx) const
{
    // The loop stops at the shorter of the two lists, so a child added after the last layout is
    // not painted.
    for (size_t i = 0; i < children.size() && i < m_places.size(); ++i)
        children[i]->paint(painter, physical(rect, m_places[i], ctx.direction), ctx);
}

void Group::release()
{
    for (const NodePtr &c : children)
        c->release();
}

QSizeF Row::layout(const LayoutContext &ctx, qreal maxWidth)
{
    const size_t n = children.size();
    std::vector<QSizeF> sizes(n);
    // Gaps between children are reserved first: three children with gap 10 reserve 20.
    qreal used = n > 1 ? gap * qreal(n - 1) : 0;
    qreal totalFlex = 0;
    for (size_t i = 0; i < n; ++i) {
        if (children[i]->flex > 0) {
            totalFlex += children[i]->flex;
            continue;
        }
        // Fixed children are laid out in order, each offered what the earlier ones left, so an
        // early wide child can squeeze later ones.
        sizes[i] = children[i]->layout(ctx, std::max<qreal>(0, maxWidth - used));
        used += sizes[i].width();
    }
    const qreal free = std::max<qreal>(0, maxWidth - used);
    for (size_t i = 0; i < n; ++i) {
        if (children[i]->flex <= 0)
            continue;
        // Example: maxWidth 300, gap 10, one fixed child 80 wide and flex children 1 and 2. Then
        // used is 100 and free is 200, giving shares of about 66.7 and 133.3.
        const qreal share = free * children[i]->flex / totalFlex;
        sizes[i] = children[i]->layout(ctx, share);
        // A flex child takes its whole share as its width even when its content is narrower.
        sizes[i].setWidth(share);
        used += share;
    }
    // Any flex child, or a spread other than Start, makes the row fill maxWidth; otherwise the row
    // is as wide as its content.
    const bool full = totalFlex > 0 || spread != Spread::Start;
    const qreal width = full ? maxWidth : std::min(used, maxWidth);
    qreal height = 0;
    for (const QSizeF &s : sizes)
        height = std::max(height, s.height());

    const qreal rest = std::max<qreal>(0, width - used);
    qreal x = 0;
    qreal between = gap;
    // Leftover width shifts the whole run for Center and End, or widens every gap for Between.
    // Between with a single child leaves it at the start.
    if (spread == Spread::Center)
        x = rest / 2;
    else if (spread == Spread::End)
        x = rest;
    else if (spread == Spread::Between && n > 1)
        between = gap + rest / qreal(n - 1);
    else if (spread == Spread::Between)
        x = 0;
    m_places.assign(n, QRectF());
    for (size_t i = 0; i < n; ++i) {
        // Each child is placed vertically by alignY within the tallest child's height.
        m_places[i] = QRectF(x, offset(alignY, height, sizes[i].height()), sizes[i].width(), sizes[i].height());
        x += sizes[i].width() + between;
    }
    return QSizeF(width, height);
}

QSizeF Column::layout(const LayoutContext &ctx, qreal maxWidth)
{
    const size_t n = children.size();
    std::vector<QSizeF> sizes(n);
    qreal width = 0;
    qreal height = 0;
    for (size_t i = 0; i < n; ++i) {
        // Every child is offered the full width. The column is as wide as its widest child, or
        // maxWidth when expand is set.
        sizes[i] = children[i]->layout(ctx, maxWidth);
        width = std::max(width, sizes[i].width());
        // The gap is added only between children, not after the last one.
        height += sizes[i].height() + (i > 0 ? gap : 0);
    }
    if (expand)
        width = maxWidth;
    m_places.assign(n, QRectF());
    qreal y = 0;
    for (size_t i = 0; i < n; ++i) {
        m_places[i] = QRectF(offset(alignX, width, sizes[i].width()), y, sizes[i].width(), sizes[i].height());
        y += sizes[i].height() + gap;
    }
    return QSizeF(width, height);
}

// ---- Image

QSizeF Image::layout(const LayoutContext &, qreal maxWidth)
{
    // An image with no pixels takes no space.
    if (m_image.isNull() || m_image.width() <= 0 || m_image.height() <= 0) {
        m_size = QSizeF();
        return m_size;
    }
    // The image is scaled to fill maxWidth, which enlarges small images too, and capped by
    // maxHeight. For example, 400×200 at maxWidth 100 and maxHeight 20 gives k 0.1 and a size of
    // 40×20.
    qreal k = maxWidth / m_image.width();
    if (maxHeight > 0)
        k = std::min(k, maxHeight / m_image.height());
    m_size = QSizeF(m_image.width() * k, m_image.height() * k);
    return m_size;
}

void Image::paint(QPainter &painter, const QRectF &rect, const LayoutContext &) const
{
    if (m_image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, m_image);
    painter.restore();
}

// ---- Table

Table::Table(std::vector<TableColumn> columns, TableRow header)
    : m_columns(std::move(columns)), m_header(std::move(header))
{
}

namespace {

qreal measureCells(const LayoutContext &ctx, TableRow &row, const std::vector<qreal> &widths)
{
    qreal h = 0;
    // Each cell is laid out at its column's width, and the row is as tall as its tallest cell.
    // Null cells and cells beyond the last column add nothing.
    for (size_t i = 0; i < row.cells.size() && i < widths.size(); ++i) {
        if (row.cells[i])
            h = std::max(h, row.cells[i]->layout(ctx, widths[i]).height());
    }
    return h;
}

} // namespace

void Table::prepare(const LayoutContext &ctx, qreal maxWidth)
{
    qreal fixed = 0;
    qreal totalFlex = 0;
    for (const TableColumn &c : m_columns) {
        // Flex columns ignore their width field; only fixed widths are summed.
        fixed += c.flex > 0 ? 0 : c.width;
        totalFlex += c.flex;
    }
    const qreal free = std::max<qreal>(0, maxWidth - fixed);
    m_widths.clear();
    for (const TableColumn &c : m_columns)
        m_widths.push_back(c.flex > 0 ? free * c.flex / totalFlex : c.width);
    m_width = 0;
    for (qreal w : m_widths)
        m_width += w;
    m_headerHeight = measureCells(ctx, m_header, m_widths);
    // Row heights are reset to zero and filled by measureRow, so prepare must run before any row
    // is measured or painted.
    m_heights.assign(m_rows.size(), 0);
}

qreal Table::measureRow(const LayoutContext &ctx, qsizetype row)
{
    // The height is stored for painting and also returned.
    return m_heights[size_t(row)] = measureCells(ctx, m_rows[size_t(row)], m_widths);
}

void Table::releaseRows(qsizetype first, qsizetype last)
{
    // The range is half-open: rows first up to but not including last.
    for (qsizetype r = first; r < last; ++r) {
        for (const NodePtr &cell : m_rows[size_t(r)].cells) {
            if (cell)
                cell->release();
        }
    }
}

QSizeF Table::layout(const LayoutContext &ctx, qreal maxWidth)
{
    // Whole-table layout measures every row at once, whereas flow measures rows only as its pages
    // need them.
    prepare(ctx, maxWidth);
    qreal total = m_headerHeight;
    for (qsizetype r = 0; r < rowCount(); ++r)
        total += measureRow(ctx, r);
    return QSizeF(m_width, total);
}

void Table::release()
{
    for (const NodePtr &cell : m_header.cells) {
        if (cell)
            cell->release();
    }
    releaseRows(0, rowCount());
}

void Table::paintRow(QPainter &painter, const TableRow &row, qreal top, qreal height, const QRectF &rect,
                     const LayoutContext &ctx) const
{
    // The band spans every column from the rect's left edge, and its background fills behind the
    // cells.
    const QRectF band(rect.left(), top, m_width, height);
    if (row.background.isValid())
        painter.fillRect(band, row.background);
    qreal x = 0;
    for (size_t i = 0; i < row.cells.size() && i < m_widths.size(); ++i) {
        const NodePtr &cell = row.cells[i];
        if (cell) {
            // The cell was laid out for its column; it is centred in its slot.
            const QRectF slot = physical(band, QRectF(x, 0, m_widths[i], height), ctx.direction);
            cell->paint(painter, slot, ctx);
        }
        // x advances past a null cell too, leaving its slot empty.
        x += m_widths[i];
    }
}

void Table::paintRows(QPainter &painter, const QRectF &rect, const LayoutContext &ctx, qsizetype first,
                      qsizetype last) const
{
    // Cells paint their own content; each is told its slot and centres itself
    // through its own box, so here only the slots and the rules are drawn.
    std::vector<qreal> edges; // y of the boundary below every row painted
    // The header is painted above every slice, so a table split over pages repeats it on each
    // page.
    qreal y = rect.top();
    paintRow(painter, m_header, y, m_headerHeight, rect, ctx);
    y += m_headerHeight;
    edges.push_back(y);
    for (qsizetype r = first; r < last; ++r) {
        paintRow(painter, m_rows[size_t(r)], y, m_heights[size_t(r)], rect, ctx);
        y += m_heights[size_t(r)];
        edges.push_back(y);
    }
    painter.save();
    const qreal left = rect.left();
    const qreal right = rect.left() + m_width;
    if (lines.betweenWidth > 0) {
        painter.setPen(QPen(lines.between, lines.betweenWidth));
        // Rules are drawn under the header and under every row but the last; the bottom rule
        // covers the last edge.
        for (size_t i = 0; i + 1 < edges.size(); ++i)
            painter.drawLine(QPointF(left, edges[i]), QPointF(right, edges[i]));
    }
    if (lines.verticalWidth > 0) {
        painter.setPen(QPen(lines.vertical, lines.verticalWidth));
        // The widths run from the start edge: the right one on a right-to-left page.
        const bool rtl = ctx.direction == Qt::RightToLeft;
        // One line sits at the start edge and one after each column, so n columns give n+1 lines
        // running from the table's top to the last painted row.
        qreal x = rtl ? right : left;
        painter.drawLine(QPointF(x, rect.top()), QPointF(x, y));
        for (qreal w : m_widths) {
            x += rtl ? -w : w;
            painter.drawLine(QPointF(x, rect.top()), QPointF(x, y));
        }
    }
    if (lines.topWidth > 0) {
        painter.setPen(QPen(lines.top, lines.topWidth));
        painter.drawLine(QPointF(left, rect.top()), QPointF(right, rect.top()));
    }
    if (lines.bottomWidth > 0) {
        painter.setPen(QPen(lines.bottom, lines.bottomWidth));
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
    painter.restore();
}

void Table::paint(QPainter &painter, const QRectF &rect, const LayoutContext &ctx) const
{
    paintRows(painter, rect, ctx, 0, rowCount());
}

// ---- Shorthands

std::shared_ptr<Text> text(const QString &t, const TextStyle &style)
{
    return std::make_shared<Text>(QList<Span>{Span{t, style}});
}

std::shared_ptr<Text> paragraph(QList<Span> spans)
{
    return std::make_shared<Text>(std::move(spans));
}

std::shared_ptr<Box> box(NodePtr child)
{
    return std::make_shared<Box>(std::move(child));
}

std::shared_ptr<Row> row(std::vector<NodePtr> children)
{
    return std::make_shared<Row>(std::move(children));
}

std::shared_ptr<Column> column(std::vector<NodePtr> children)
{
    return std::make_shared<Column>(std::move(children));
}

// flow drops a Gap that would fall at the foot of a page instead of carrying it onto the next
// page.
NodePtr gap(qreal size)
{
    return std::make_shared<Gap>(size);
}

// ---- Pages and Document

void Pages::paintPage(QPainter &painter, const Page &page, const LayoutContext &ctx)
{
    for (const Placed &p : page) {
        // A table is painted only for the slice of rows that flow placed on this page, under its
        // header.
        if (auto *table = dynamic_cast<const Table *>(p.node.get()))
            table->paintRows(painter, p.rect, ctx, p.firstRow, p.lastRow);
        else
            p.node->paint(painter, p.rect, ctx);
    }
}

void Pages::paint(QPainter &painter, int index) const
{
    // An index out of range paints nothing.
    if (index >= 0 && index < count())
        paintPage(painter, m_pages[size_t(index)], m_ctx);
}

Document::Document(PageSetup setup, Font font) : m_setup(std::move(setup)), m_font(std::move(font)) {}

LayoutContext Document::context(QPaintDevice *device) const
{
    LayoutContext ctx;
    ctx.font = &m_font;
    ctx.device = device;
    // The scale maps points onto device units: 300 dpi gives 300/72 ≈ 4.17, and no device or no
    // DPI gives 1.
    ctx.scale = device && device->logicalDpiX() > 0 ? device->logicalDpiX() / 72.0 : 1.0;
    ctx.direction = m_setup.direction;
    return ctx;
}

void Document::flow(const LayoutContext &ctx, const std::function<void(Pages::Page &)> &finished) const
{
    const QRectF content(m_setup.margins.left(), m_setup.margins.top(),
                         m_setup.size.width() - m_setup.margins.left() - m_setup.margins.right(),
                         m_setup.size.height() - m_setup.margins.top() - m_setup.margins.bottom());
    const bool rtl = m_setup.direction == Qt::RightToLeft;
    // On a right-to-left page, blocks align to the right edge of the content area.
    auto placeAt = [&](qreal y, const QSizeF &size) {
        return QRectF(rtl ? content.right() - size.width() : content.left(), y, size.width(), size.height());
    };

    Pages::Page page;
    int number = 0;
    qreal y = 0;
    qreal bodyTop = 0;
    qreal bodyBottom = 0;
    // Hands the previous page to finished, except before the first page, then asks the header and
    // footer callbacks for this page number and narrows the body between them. A null node from
    // either callback reserves no space.
    auto startPage = [&] {
        if (number > 0)
            finished(page);
        page.clear();
        ++number;
        bodyTop = content.top();
        bodyBottom = content.bottom();
        if (m_header) {
            if (NodePtr header = m_header(number)) {
                const QSizeF s = header->layout(ctx, content.width());
                page.push_back({header, placeAt(content.top(), s)});
                bodyTop += s.height();
            }
        }
        if (m_footer) {
            if (NodePtr footer = m_footer(number)) {
                const QSizeF s = footer->layout(ctx, content.width());
                page.push_back({footer, placeAt(content.bottom() - s.height(), s)});
                bodyBottom -= s.height();
            }
        }
        y = bodyTop;
    };
    startPage();

    for (const NodePtr &block : m_body) {
        if (auto *table = dynamic_cast<Table *>(block.get())) {
            table->prepare(ctx, content.width());
            const qsizetype rows = table->rowCount();
            qsizetype first = 0;
            qsizetype measured = 0; // rows laid out so far
            // Rows are measured lazily and in order, and measured counts those already laid out,
            // so no row is measured twice.
            auto height = [&](qsizetype r) {
                while (measured <= r)
                    table->measureRow(ctx, measured++);
                return table->rowHeight(r);
            };
            for (;;) {
                // A page takes the header and at least one row; a fresh page takes a row
                // even when it is taller than the page.
                const qreal firstRow = first < rows ? height(first) : 0;
                // A new page is started only when the current one already holds body content; at
                // the top of the body the slice is placed even if it overflows.
                if (y > bodyTop && y + table->headerHeight() + firstRow > bodyBottom)
                    startPage();
                qreal h = table->headerHeight();
                qsizetype last = first;
                // The last == first test forces at least one row into every slice, so a row taller
                // than the page still lets the table advance.
                while (last < rows && (last == first || y + h + height(last) <= bodyBottom)) {
                    h += table->rowHeight(last);
                    ++last;
                }
                // The placement records the row slice that paintPage paints and that print
                // releases.
                page.push_back({block, placeAt(y, QSizeF(table->width(), h)), first, last});
                y += h;
                first = last;
                // A table with no rows places its header alone and stops here.
                if (first >= rows)
                    break;
                startPage();
            }
            continue;
        }
        const QSizeF s = block->layout(ctx, content.width());
        // A block is moved to a new page only if the current page already has body content, so a
        // block taller than the body is placed at the top anyway.
        if (y > bodyTop && y + s.height() > bodyBottom) {
            if (dynamic_cast<Gap *>(block.get()))
                continue; // no space carried over to the top of a page
            startPage();
        }
        page.push_back({block, placeAt(y, s)});
        y += s.height();
    }
    // The last page is always handed over, so even an empty body yields one page.
    finished(page);
}

Pages Document::paginate(QPaintDevice *device) const
{
    Pages pages;
    // No text cache is set here, and layout results stay in the nodes, where Pages::paint later
    // reads them.
    pages.m_ctx = context(device);
    flow(pages.m_ctx, [&](Pages::Page &page) { pages.m_pages.push_back(page); });
    return pages;
}

bool Document::print(QPagedPaintDevice *device) const
{
    QPainter painter;
    if (!painter.begin(device)) {
        qCWarning(lcPdf, "painting on the device could not begin");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The cache lives for this one print only.
    TextCache texts;
    LayoutContext ctx = context(device);
    ctx.texts = &texts;
    // After scaling, all coordinates are in points.
    painter.scale(ctx.scale, ctx.scale);
    bool ok = true;
    int painted = 0;
    flow(ctx, [&](Pages::Page &page) {
        // After a failure the remaining pages are still flowed but no longer painted.
        if (!ok)
            return;
        // The device starts on its first page, so a new page is opened only before the second and
        // later ones.
        if (painted > 0 && !device->newPage()) {
            qCWarning(lcPdf, "a new page could not be started");
            ok = false;
            return;
        }
        Pages::paintPage(painter, page, ctx);
        ++painted;
        // What this page's blocks kept is not needed again; a table keeps its header.
        for (const Pages::Placed &p : page) {
            if (auto *table = dynamic_cast<Table *>(p.node.get()))
                table->releaseRows(p.firstRow, p.lastRow);
            else
                p.node->release();
        }
    });
    // Ending the painter completes the device's output, so a failure there or on any page returns
    // false.
    return painter.end() && ok;
}

QByteArray Document::toPdf(const QString &title) const
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        // A buffer that cannot open gives an empty array.
        if (!buffer.open(QIODevice::WriteOnly))
            return {};
        QPdfWriter writer(&buffer);
        // At 72 dpi one device unit is one point, so context() yields scale 1.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Ravanik"));
        writer.setTitle(title);
        // A size within half a point of A4 uses the named page size, and any other size becomes a
        // custom size in points. The layout's margins are zero because flow applies the document's
        // own margins.
        const bool a4 = std::abs(m_setup.size.width() - kA4.width()) < 0.5
                        && std::abs(m_setup.size.height() - kA4.height()) < 0.5;
        writer.setPageLayout(QPageLayout(a4 ? QPageSize(QPageSize::A4) : QPageSize(m_setup.size, QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF()));
        // A failed print returns an empty array rather than a partial file.
        if (!print(&writer))
            return {};
    }
    // The block above has destroyed the writer and the buffer, so bytes holds the finished file.
    return bytes;
}

} // namespace pdf
