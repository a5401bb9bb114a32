#!/usr/bin/env python3
"""The noise command as an engineer would script it with NumPy, vectorised over
frequency (one array operation per roll-off): reads input_app_2.txt and
output_app_11_dachx.txt in DIR, writes the four files in Windows-1251 with CR LF,
line by line, and prints the table and the text chart. A reference for the time
of a run only: it computes in double precision, not in Quellin's single and long
double steps, so its digits may differ in the last place.

Usage: noise_numpy.py [DIR]
"""
import os
import sys

import numpy as np


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    path = lambda name: os.path.join(folder, name)
    outputs = [open(path(name), "w", encoding="cp1251", newline="\r\n")
               for name in ("output_app_2.txt", "output_app_2_ddn.txt", "output_app_2_gdn.txt",
                            "output_app_2_cdn.txt")]
    report, table, text_chart, chart_data = outputs
    fields = open(path("input_app_2.txt")).read().split()
    q, canvas_x, s, row_step, column_step = map(int, fields[:5])
    scale, boltzmann, noise_db, resistance, temperature, band, level_scale = map(float, fields[5:12])
    k = np.array(open(path("output_app_11_dachx.txt")).read().split()[2:2 + q], dtype=float)

    def line(stream, text=""):
        stream.write(text + "\n")
        stream.flush()

    g = lambda x: "0" if x == 0 else f"{x:.6g}"
    line(report, f" Размерность массива амплитудно-частотной характеристики ={q}")
    line(report)
    line(report, f"Масштаб графика (Canvas)  по оси х={canvas_x}")
    line(report)
    line(report, f"Число циклов для характеристики канала Найквиста={s}")
    line(report)
    for label, value, unit in (("Масштабный коэффициент=", scale, ""), ("Постоянная Больцмана=", boltzmann, ""),
                               ("Шум фактор=", noise_db, "  DB"), ("Входное сопротивление=", resistance, "  Ом"),
                               ("Температура=", temperature, " градус, K"),
                               ("Масштабный коэффициент полосы частот=", band, "")):
        line(report, f"{label}{g(value)}{unit}")
        line(report)
    line(report, "           Параметры для графики")
    line(report)
    line(report, f"           Масщтаб развертки по оси Y={row_step}")
    line(report, f"           Масщтаб развертки по оси X={column_step}")
    line(report, f"           Масщтаб по оси Y={g(level_scale)}")
    line(report)

    # The raised-cosine channel over the frequencies f_i = (i - 1) / q, one roll-off at a time.
    f = np.arange(q) / q
    gain = 1 / k ** 2
    power = 2 / q * boltzmann * 10 ** (0.05 * noise_db) * resistance * temperature * band
    d = np.empty(s)
    for a, alpha in enumerate(0.00001 + np.arange(s) / s):
        rising = 0.5 * (1 - np.sin(np.pi / alpha * (f - 0.5)))
        h = np.where(f <= (1 - alpha) / 2, 1.0, np.where(f < (1 + alpha) / 2, rising ** 2, 0.0))
        d[a] = np.sqrt(np.sum(gain * h) * power) * scale

    title = "           Дисперсия шума на входе решающего устройства"
    line(report, title)
    line(report)
    line(table, title)
    line(table)
    line(chart_data, str(s))
    line(chart_data, str(canvas_x))
    printout = [title + "\n\n"]
    row = ""
    for a, value in enumerate(d, 1):
        row += g(value) + " " * 12
        if a % 5 == 0 or a == s:
            for stream in (report, table, chart_data):
                stream.write(row)
                if a % 5 == 0:
                    line(stream)
            printout.append(row + "\n")
            row = ""
    line(report)
    line(report, "           График дисперсии шума на входе решающего устройства")
    line(report)
    chart_title = " " * 69 + "График дисперсии шума на входе решающего устройства"
    line(text_chart, chart_title)
    printout.append(chart_title + "\n")
    line(report, f"Максимальное значение={g(d.max())}")
    line(report, f"Минимальное значение={g(d.min())}")
    line(report)

    step = (d.max() - d.min()) / s * level_scale
    levels = ((d - d.min()) / step).astype(int)
    grid = np.full((s + 1, s + 1), " ")
    grid[1, 1:] = "•"
    grid[1:, 1] = "•"
    inside = (levels >= 0) & (levels <= s)
    grid[np.arange(1, s + 1)[inside], levels[inside]] = "*"
    for level in range(s, 0, -row_step):
        text = "".join(cell + "   " for cell in grid[1::column_step, level])
        line(report, text)
        line(text_chart, text)
        printout.append(text + "\n")
    axis = "0.0" + "    " * s + "1"
    for stream in (report, text_chart):
        line(stream, axis)
        line(stream)
    printout.append(axis + "\n\n")
    line(report, f"               Масштаб={g(step)}")
    for stream in outputs:
        stream.close()
    sys.stdout.write("".join(printout))


if __name__ == "__main__":
    main()
