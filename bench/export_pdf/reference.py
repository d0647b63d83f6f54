"""The statement PDF built with ReportLab, the reference of bench_export_pdf.

Reads the document's texts (already formatted) from a JSON file and builds the same
A4 pages: one embedded TrueType font, a header and a footer with the page number on
every page, the summary box and the long table with its header row repeated.
Prints the median build time in milliseconds on its last line.

usage: reference.py ROWS.json OUT.pdf RUNS FONT.ttf
"""
import io
import json
import statistics
import sys
import time

from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.platypus import BaseDocTemplate, Frame, LongTable, PageTemplate, Paragraph, Spacer, Table, TableStyle

GREEN = colors.HexColor("#16823A")
RED = colors.HexColor("#B3261E")
GREY = colors.HexColor("#333333")


def sign_color(sign):
    return GREEN if sign > 0 else RED if sign < 0 else GREY


def build(data):
    t = data["texts"]
    buf = io.BytesIO()
    doc = BaseDocTemplate(buf, pagesize=A4, leftMargin=32, rightMargin=32, topMargin=28 + 78,
                          bottomMargin=28 + 28, title=data["title"])
    width, height = A4

    def page(canvas, d):
        canvas.saveState()
        canvas.setFont("Vazirmatn", 9)
        canvas.setFillColor(colors.HexColor("#555555"))
        canvas.drawRightString(width - 32, height - 40, "%s: 1" % t["number"])
        canvas.drawRightString(width - 32, height - 54, "%s: %s" % (t["date"], data["today"]))
        canvas.setFont("Vazirmatn", 18)
        canvas.setFillColor(GREY)
        canvas.drawRightString(width - 32, height - 76, data["app_title"])
        canvas.drawCentredString(width / 2, height - 60, "%s %s" % (t["accounting"], data["user"]))
        canvas.setStrokeColor(colors.HexColor("#427AB5"))
        canvas.roundRect(32, height - 28 - 64, 64, 64, 10)
        canvas.setStrokeColor(colors.HexColor("#DDDDDD"))
        canvas.roundRect(width - 32 - 80, 28, 80, 20, 4)
        canvas.setFont("Vazirmatn", 8)
        canvas.drawCentredString(width - 32 - 40, 34, data["app_title"])
        canvas.setFont("Vazirmatn", 9)
        canvas.drawString(32, 34, "%s: %d" % (t["page"], d.page))
        canvas.restoreState()

    doc.addPageTemplates([PageTemplate(id="page", frames=[Frame(doc.leftMargin, doc.bottomMargin, doc.width,
                                                                 doc.height, id="body")], onPage=page)])

    small = ParagraphStyle("small", fontName="Vazirmatn", fontSize=9, alignment=2, wordWrap="RTL")
    label = ParagraphStyle("label", fontName="Vazirmatn", fontSize=11, alignment=2, wordWrap="RTL")
    summary = Table([
        [Paragraph("%s: %s" % (t["from_start_to_date"], data["today"]), label),
         Paragraph("%s: %s" % (t["contact_account"], data["title"]), label)],
        [Paragraph("%s: %s" % (t["transactions_count"], data["count"]), label),
         Paragraph("%s: %s" % (t["final_balance"], data["balance"]), label)],
        [Paragraph("%s: %s" % (t["total_received"], data["received"]), label),
         Paragraph(data["status"], small)],
        [Paragraph("%s: %s" % (t["total_paid"], data["paid"]), label), ""],
    ], colWidths=[doc.width / 2] * 2)
    summary.setStyle(TableStyle([("BOX", (0, 0), (-1, -1), 1.2, colors.HexColor("#707070"))]))

    cell = ParagraphStyle("cell", fontName="Vazirmatn", fontSize=10, alignment=1, leading=14, wordWrap="RTL")
    # Columns from the right edge: #, number, date, description, paid, received, balance.
    widths = [64, 64, 64, doc.width - 27 - 50 - 68 - 3 * 64, 68, 50, 27]
    rows = [[t["balance"], t["received"], t["paid"], t["description"], t["date"], t["transaction_number"], "#"]]
    style = [
        ("FONT", (0, 0), (-1, -1), "Vazirmatn", 9.5),
        ("FONTSIZE", (0, 0), (-1, 0), 10.5),
        ("BACKGROUND", (0, 0), (-1, 0), colors.HexColor("#D9D9D9")),
        ("ALIGN", (0, 0), (-1, -1), "CENTER"),
        ("VALIGN", (0, 0), (-1, -1), "MIDDLE"),
        ("ROWBACKGROUNDS", (0, 1), (-1, -1), [colors.white, colors.HexColor("#FAFAFA")]),
        ("LINEBELOW", (0, 0), (-1, -1), 1, colors.HexColor("#BDBDBD")),
        ("FONTSIZE", (0, 1), (2, -1), 12),
        ("TOPPADDING", (0, 1), (-1, -1), 13),
        ("BOTTOMPADDING", (0, 1), (-1, -1), 13),
    ]
    for i, r in enumerate(data["rows"], start=1):
        credit = r["credit"]
        rows.append([r["balance"], r["amount"] if credit else "-", "-" if credit else r["amount"],
                     Paragraph(r["description"], cell), r["date"], r["no"], r["n"]])
        style.append(("TEXTCOLOR", (0, i), (0, i), sign_color(r["balance_sign"])))
        style.append(("TEXTCOLOR", (1 if credit else 2, i), (1 if credit else 2, i), GREEN if credit else RED))
    # A one-line row is 40 points high and a wrapped description makes its row taller,
    # as in the application's table.
    table = LongTable(rows, colWidths=widths, repeatRows=1, rowHeights=[32] + [None] * len(data["rows"]))
    table.setStyle(TableStyle(style))
    doc.build([summary, Spacer(1, 16), table])
    return buf.getvalue()


def main():
    rows, out, runs, font = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    with open(rows, encoding="utf-8") as f:
        data = json.load(f)
    pdfmetrics.registerFont(TTFont("Vazirmatn", font))
    times = []
    pdf = b""
    for _ in range(runs):
        start = time.perf_counter()
        pdf = build(data)
        times.append((time.perf_counter() - start) * 1000)
    with open(out, "wb") as f:
        f.write(pdf)
    print("pages written: %d bytes" % len(pdf))
    print("%.1f" % statistics.median(times))


if __name__ == "__main__":
    main()
