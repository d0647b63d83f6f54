#pragma once

#include "app_export.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

// A small layout layer for paged documents (reports, statements, invoices).
//
// A document is a tree of blocks measured in points: texts, boxes, rows, columns,
// gaps, images and tables. Blocks are laid out in the page's direction: "start" is
// the right edge of a right-to-left page and the left edge otherwise, and the first
// child of a row stands at the start. Every text is shaped by QTextLayout in its
// own direction (right-to-left when it holds an Arabic-block letter), so it stays
// real, selectable text in a PDF.
//
// The same document paints on any device: Document::toPdf() writes a PDF file's
// bytes, Document::print() paints on a printer (or any paged device), and
// Document::paginate() gives the laid-out pages for painting one by one, on an
// image for example.
//
//     pdf::Document doc(pdf::PageSetup{.margins = {32, 28, 32, 28}, .direction = Qt::RightToLeft}, font);
//     doc.setFooter([](int page) { return pdf::text(QString::number(page)); });
//     doc.add(pdf::text(u"صورت حساب"_s, {.size = 18, .bold = true}));
//     doc.add(table);   // splits between rows, its header row repeated on every page
//     QByteArray bytes = doc.toPdf();
namespace pdf {

// A4 portrait, in points.
inline const QSizeF kA4(595.28, 841.89);

// The style of a run of text.
struct TextStyle
{
    qreal size = 10;
    bool bold = false;
    QColor color = QColor(0x33, 0x33, 0x33);
};

// A run of text in one style; a paragraph is one or more spans.
struct Span
{
    QString text;
    TextStyle style;
};

// Space around a block; start and end follow the page direction.
struct Insets
{
    qreal start = 0;
    qreal top = 0;
    qreal end = 0;
    qreal bottom = 0;

    static Insets all(qreal v) { return {v, v, v, v}; }
    static Insets symmetric(qreal horizontal, qreal vertical) { return {horizontal, vertical, horizontal, vertical}; }
    qreal horizontal() const { return start + end; }
    qreal vertical() const { return top + bottom; }
};

// A box's outline; no outline when the width is 0.
struct Border
{
    QColor color;
    qreal width = 0;
    qreal radius = 0;
};

// Where a child sits along an axis.
enum class Align { Start, Center, End };
// How a row or column spreads its children along its main axis.
enum class Spread { Start, Center, End, Between };

// The document's one TrueType font, used for regular and bold text (bold drawn by
// emboldening the same outlines, so a PDF embeds the one font).
class APP_EXPORT Font
{
public:
    // Registers the font file's bytes with the font database; none, with the reason
    // in `error`, when the data is no usable font.
    static std::optional<Font> fromData(const QByteArray &data, QString *error = nullptr);
    // The same from a file or a resource path (":/...").
    static std::optional<Font> load(const QString &path, QString *error = nullptr);

    QString family() const { return m_family; }
    QString styleName() const { return m_style; }
    // The font for a style, sized for a device whose unit is 1/scale point.
    QFont font(const TextStyle &style, qreal scale) const;

private:
    QString m_family;
    QString m_style;
    // Fonts already made, by size, weight and scale.
    std::shared_ptr<QHash<quint64, QFont>> m_cache = std::make_shared<QHash<quint64, QFont>>();
};

// Short texts of one style laid out once in a painting pass and shared by every
// block that shows them (the dashes, dates and amounts of a long table).
class APP_EXPORT TextCache
{
public:
    struct Entry
    {
        std::shared_ptr<QTextLayout> layout;
        QSizeF size;
    };
    const Entry *find(const QString &key) const;
    void insert(const QString &key, Entry entry);

private:
    QHash<QString, Entry> m_entries;
};

// What layout needs to know of the device and the page.
struct LayoutContext
{
    const Font *font = nullptr;
    // Device the texts are measured for.
    QPaintDevice *device = nullptr;
    // Device units per point (the painter is scaled by it).
    qreal scale = 1;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // Where short texts are shared; none shares nothing.
    TextCache *texts = nullptr;
};

// One block of the document.
class APP_EXPORT Node
{
public:
    virtual ~Node();
    // Measures the block within `maxWidth` points and keeps what painting needs;
    // returns its size. A block is laid out again before every painting pass.
    virtual QSizeF layout(const LayoutContext &ctx, qreal maxWidth) = 0;
    // Paints the block into `rect` (its laid-out size, in points, at its place on
    // the page).
    virtual void paint(QPainter &painter, const QRectF &rect, const LayoutContext &ctx) const = 0;
    // Drops what layout kept for painting, once the block is painted.
    virtual void release() {}
    // The weight with which the block shares a row's free width; 0 keeps its own width.
    qreal flex = 0;
};
using NodePtr = std::shared_ptr<Node>;

// A paragraph of one or more spans.
class APP_EXPORT Text : public Node
{
public:
    explicit Text(QList<Span> spans);
    QSizeF layout(const LayoutContext &ctx, qreal maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect, const LayoutContext &ctx) const override;
    void release() override { m_layout.reset(); }

    // Horizontal place of each line within the paragraph, in the text's own direction.
    Align align = Align::Start;
    // Lines kept at most; 0 keeps all. The rest of the text is cut.
    int maxLines = 0;
    // The paragraph's direction; by default from its own text.
    std::optional<Qt::LayoutDirection> direction;

    QString plainText() const;
    int lineCount() const { return m_layout ? m_layout->lineCount() : 0; }

private:
    QList<Span> m_spans;
    std::shared_ptr<QTextLayout> m_layout;
    QSizeF m_size;
};

// A block with padding, an optional background and outline, around one child.
class APP_EXPORT Box : public Node
{
public:
    explicit Box(NodePtr child = {});
    QSizeF layout(const LayoutContext &ctx, qreal maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect, const LayoutContext &ctx) const override;
    void release() override;

    NodePtr child;
    Insets padding;
    Border border;
    QColor background;
    // Fixed outer size; by default the child's size and the padding.
    std::optional<qreal> width;
    std::optional<qreal> height;
    qreal minHeight = 0;
    // Takes the whole width it is given.
    bool expand = false;
    // Place of the child inside the padding.
    Align alignX = Align::Start;
    Align alignY = Align::Start;

private:
    QSizeF m_size;
    QSizeF m_childSize;
};

// Blocks whose children are placed by the block's own layout (rows and columns).
class APP_EXPORT Group : public Node
{
public:
    explicit Group(std::vector<NodePtr> children) : children(std::move(children)) {}
    void paint(QPainter &painter, const QRectF &rect, const LayoutContext &ctx) const override;
    void release() override;

    std::vector<NodePtr> children;
    // Space between two children.
    qreal gap = 0;

protected:
    std::vector<QRectF> m_places; // x from the start edge
};

// Children side by side from the start edge.
class APP_EXPORT Row : public Group
{
public:
    using Group::Group;
    QSizeF layout(const LayoutContext &ctx, qreal maxWidth) override;

    Spread spread = Spread::Start;
    Align alignY = Align::Start;
};

// Children one below the other.
class APP_EXPORT Column : public Group
{
public:
    using Group::Group;
    QSizeF layout(const LayoutContext &ctx, qreal maxWidth) override;

    Align alignX = Align::Start;
    // Takes the whole width it is given.
    bool expand = false;
};

// Empty space: `size` points across a row or down a column.
class APP_EXPORT Gap : public Node
{
public:
    explicit Gap(qreal size) : m_gap(size) {}
    QSizeF layout(const LayoutContext &, qreal) override { return {m_gap, m_gap}; }
    void paint(QPainter &, const QRectF &, const LayoutContext &) const override {}

private:
    qreal m_gap;
};

// An image scaled to fit the width it is given (and `maxHeight`), keeping its shape.
class APP_EXPORT Image : public Node
{
public:
    explicit Image(QImage image) : m_image(std::move(image)) {}
    QSizeF layout(const LayoutContext &ctx, qreal maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect, const LayoutContext &ctx) const override;

    qreal maxHeight = 0; // 0: no limit

private:
    QImage m_image;
    QSizeF m_size;
};

// A column of a table: a fixed width in points, or a share of the width the fixed
// columns leave.
struct TableColumn
{
    qreal width = 0;
    qreal flex = 0;

    static TableColumn fixed(qreal points) { return {points, 0}; }
    static TableColumn flexible(qreal weight) { return {0, weight}; }
};

// A row of a table.
struct TableRow
{
    std::vector<NodePtr> cells;
    QColor background;
};

// Rules of a table; a rule of width 0 is not drawn.
struct TableLines
{
    QColor between;           // between every two rows, the header row included
    qreal betweenWidth = 0;
    QColor bottom;            // along the bottom edge of the table on every page
    qreal bottomWidth = 0;
    QColor vertical;          // between columns and along both sides
    qreal verticalWidth = 0;
    QColor top;               // along the top edge on every page
    qreal topWidth = 0;
};

// A table as wide as it is given; it splits between rows over pages, with its
// header row at the top of every page it runs on. Every cell is laid out for its
// column's width and painted into its whole slot (column width by row height), so a
// Box cell places its content by its own alignment.
class APP_EXPORT Table : public Node
{
public:
    Table(std::vector<TableColumn> columns, TableRow header);
    void addRow(TableRow row) { m_rows.push_back(std::move(row)); }
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }

    QSizeF layout(const LayoutContext &ctx, qreal maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect, const LayoutContext &ctx) const override;
    void release() override;

    TableLines lines;

    // Row by row, for a table that runs over pages: prepare() sets the column widths
    // and lays the header row out, measureRow() lays a body row out, releaseRows()
    // drops what painted rows kept. layout() does the first two for every row.
    void prepare(const LayoutContext &ctx, qreal maxWidth);
    qreal measureRow(const LayoutContext &ctx, qsizetype row);
    void releaseRows(qsizetype first, qsizetype last);
    qreal width() const { return m_width; }
    // After layout: the header's height and each measured body row's height.
    qreal headerHeight() const { return m_headerHeight; }
    qreal rowHeight(qsizetype row) const { return m_heights[size_t(row)]; }
    // Paints the header and body rows [first, last) from the top of `rect`.
    void paintRows(QPainter &painter, const QRectF &rect, const LayoutContext &ctx, qsizetype first,
                   qsizetype last) const;

private:
    void paintRow(QPainter &painter, const TableRow &row, qreal top, qreal height, const QRectF &rect,
                  const LayoutContext &ctx) const;

    std::vector<TableColumn> m_columns;
    TableRow m_header;
    std::vector<TableRow> m_rows;
    std::vector<qreal> m_widths; // columns from the start edge
    std::vector<qreal> m_heights;
    qreal m_headerHeight = 0;
    qreal m_width = 0;
};

// Shorthands for building trees.
APP_EXPORT std::shared_ptr<Text> text(const QString &text, const TextStyle &style = {});
APP_EXPORT std::shared_ptr<Text> paragraph(QList<Span> spans);
APP_EXPORT std::shared_ptr<Box> box(NodePtr child = {});
APP_EXPORT std::shared_ptr<Row> row(std::vector<NodePtr> children);
APP_EXPORT std::shared_ptr<Column> column(std::vector<NodePtr> children);
APP_EXPORT NodePtr gap(qreal size);

// The page: size and margins in points, and its direction.
struct PageSetup
{
    QSizeF size = kA4;
    QMarginsF margins;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// A document laid out for one device: the blocks of every page at their places.
class APP_EXPORT Pages
{
public:
    int count() const { return int(m_pages.size()); }
    // Paints page `index` (from 0) with a painter on a device whose unit is 1/scale
    // point; the painter's transform is kept.
    void paint(QPainter &painter, int index) const;

    // A block at its place on a page; for a table, the slice of its rows.
    struct Placed
    {
        NodePtr node;
        QRectF rect;
        qsizetype firstRow = 0;
        qsizetype lastRow = 0;
    };
    using Page = std::vector<Placed>;

private:
    friend class Document;
    static void paintPage(QPainter &painter, const Page &page, const LayoutContext &ctx);
    std::vector<Page> m_pages;
    LayoutContext m_ctx;
};

// A paged document: a header and a footer on every page and a body that flows over
// as many pages as it needs. A body block that does not fit on what is left of a
// page starts the next one; a table splits between its rows.
class APP_EXPORT Document
{
public:
    // Makes the header or footer of the page numbered `page` (from 1).
    using PagePart = std::function<NodePtr(int page)>;

    Document(PageSetup setup, Font font);

    void setHeader(PagePart header) { m_header = std::move(header); }
    void setFooter(PagePart footer) { m_footer = std::move(footer); }
    void add(NodePtr block) { m_body.push_back(std::move(block)); }

    const PageSetup &setup() const { return m_setup; }

    // Lays the document out for a device (its resolution decides the text metrics);
    // the pages stay valid until the document is laid out again.
    Pages paginate(QPaintDevice *device) const;
    // Paints every page on a paged device, a printer or a PDF writer whose page
    // layout is set by the caller; false when painting failed. Pages are laid out
    // and painted one at a time, so a long document holds one page's layout.
    bool print(QPagedPaintDevice *device) const;
    // The document as PDF bytes (A4 or the set page size, no margins of the
    // writer's own); empty when it could not be written.
    QByteArray toPdf(const QString &title = {}) const;

private:
    LayoutContext context(QPaintDevice *device) const;
    // Lays the pages out in order, handing each finished page on.
    void flow(const LayoutContext &ctx, const std::function<void(Pages::Page &)> &finished) const;

    PageSetup m_setup;
    Font m_font;
    PagePart m_header;
    PagePart m_footer;
    std::vector<NodePtr> m_body;
};

} // namespace pdf
