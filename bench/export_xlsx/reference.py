"""The statement spreadsheet written with Python's XlsxWriter, the reference of
bench_export_xlsx: the same sheet, text cells, merged ranges, widths, heights and
cell styles. Prints the median write time in milliseconds on its last line.

usage: reference.py ROWS.json OUT.xlsx RUNS
"""
import json
import statistics
import sys
import time

import xlsxwriter


def write(data, out):
    t = data["texts"]
    # The same kind of file as the application writes: rows written out in order, texts inline.
    wb = xlsxwriter.Workbook(out, {"constant_memory": True})
    ws = wb.add_worksheet("Statement")
    ws.right_to_left()

    def fmt(bold, size, color, bg, align, wrap=False):
        f = {"bold": bold, "font_size": size, "font_color": color, "bg_color": bg, "pattern": 1,
             "align": align, "valign": "vcenter", "border": 1}
        if wrap:
            f["text_wrap"] = True
        return wb.add_format(f)

    sign = {1: "#4CAF50", -1: "#F44336", 0: "#000000"}
    title = fmt(True, 18, "#000000", "#CFD8DC", "center")
    label = fmt(True, 11, "#000000", "#F5F5F5", "right")
    value = fmt(False, 11, "#000000", "#FFFFFF", "right")
    received = fmt(True, 11, "#4CAF50", "#FFFFFF", "right")
    paid = fmt(True, 11, "#F44336", "#FFFFFF", "right")
    balance = fmt(True, 11, sign[data["balance_sign"]], "#FFFFFF", "right")
    status = fmt(True, 11, sign[data["balance_sign"]], "#FAFAFA", "center")
    header = fmt(True, 12, "#FFFFFF", "#607D8B", "center")
    rows = []
    for bg in ("#FFFFFF", "#FAFAFA"):
        rows.append({
            "plain": fmt(False, 11, "#000000", bg, "center"),
            "text": fmt(False, 11, "#000000", bg, "right", True),
            "paid": fmt(False, 11, "#F44336", bg, "center"),
            "received": fmt(False, 11, "#4CAF50", bg, "center"),
            "balance": {s: fmt(True, 11, c, bg, "center") for s, c in sign.items()},
        })
    for c, w in enumerate([8, 16, 42, 16, 16, 16]):
        ws.set_column(c, c, w)
    ws.merge_range(0, 0, 0, 5, "%s %s" % (t["statement"], data["title"]), title)
    ws.set_row(0, 32)
    for c, (text, style) in enumerate([(t["software"], label), (data["app_title"], value), (t["accounting"], label),
                                       (data["user"], value), (t["date"], label), (data["today"], value)]):
        ws.write_string(1, c, text, style)
    for c, (text, style) in enumerate([(t["contact_account"], label), (data["title"], value),
                                       (t["transactions_count"], label), (data["count"], value),
                                       (t["currency"], label), (data["currency"], value)]):
        ws.write_string(2, c, text, style)
    for c, (text, style) in enumerate([(t["total_received"], label), (data["received"], received),
                                       (t["total_paid"], label), (data["paid"], paid),
                                       (t["final_balance"], label), (data["balance"], balance)]):
        ws.write_string(3, c, text, style)
    ws.merge_range(4, 0, 4, 5, data["status"], status)
    for c, key in enumerate(["number", "date", "description", "paid", "received", "balance"]):
        ws.write_string(6, c, t[key], header)
    ws.set_row(6, 28)
    for i, r in enumerate(data["rows"]):
        s = rows[i % 2]
        line = 7 + i
        credit = r["credit"]
        ws.write_string(line, 0, r["xno"], s["plain"])
        ws.write_string(line, 1, r["date"], s["plain"])
        ws.write_string(line, 2, r["description"], s["text"])
        ws.write_string(line, 3, "-" if credit else r["amount"], s["plain"] if credit else s["paid"])
        ws.write_string(line, 4, r["amount"] if credit else "-", s["received"] if credit else s["plain"])
        ws.write_string(line, 5, r["balance"], s["balance"][r["balance_sign"]])
        ws.set_row(line, 28)
    totals = 8 + len(data["rows"])
    ws.write_string(totals, 0, t["total"], label)
    ws.write_string(totals, 1, "", value)
    ws.write_string(totals, 2, "", value)
    ws.write_string(totals, 3, data["paid_sum"], paid)
    ws.write_string(totals, 4, data["received_sum"], received)
    ws.write_string(totals, 5, data["balance_sum"], balance)
    ws.set_row(totals, 28)
    wb.close()


def main():
    rows, out, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(rows, encoding="utf-8") as f:
        data = json.load(f)
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        write(data, out)
        times.append((time.perf_counter() - start) * 1000)
    print("%.1f" % statistics.median(times))


if __name__ == "__main__":
    main()
