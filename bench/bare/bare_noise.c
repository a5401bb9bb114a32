/* The noise command as an engineer would write it in plain C, the floor that
 * quellin-noise is held against: it reads the same two inputs, computes the same
 * sweep with the same single/long double roundings but no fault checks, writes the
 * same four files line by line (one write per line, as quellin does) and prints
 * the table and the text chart as UTF-8. bench/run-bench.py compares its files and
 * printout with quellin-noise's byte for byte before it times anything.
 *
 * Usage: bare_noise [DIR]; the inputs must be sane (no fault handling at all). */
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define TABLE 200

struct out {
    int fd;
    size_t len;
    char buf[8192];
};

/* Windows-1251 of a UTF-8 label: ASCII and the Cyrillic А..я are all the labels use. */
static void put_label(struct out *o, const char *utf8) {
    const unsigned char *p = (const unsigned char *)utf8;
    while (*p) {
        if (*p < 0x80) {
            o->buf[o->len++] = (char)*p++;
        } else {
            /* The five low bits of the lead byte and the six low bits of the next byte form the
               code point, which is rebased so U+0410 becomes 0xC0; e.g. D0 90 gives 0x410 and byte
               0xC0, and U+044F gives 0xC0 + 0x3F = 0xFF. */
            unsigned c = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            o->buf[o->len++] = (char)(0xC0 + (c - 0x410));
            p += 2;
        }
    }
}

/* Copies n bytes with no code-page conversion; every caller passes ASCII only. */
static void put(struct out *o, const char *s, size_t n) {
    memcpy(o->buf + o->len, s, n);
    o->len += n;
}

/* sprintf returns the count of characters it wrote, which moves len past the digits. */
static void put_int(struct out *o, int v) { o->len += (size_t)sprintf(o->buf + o->len, "%d", v); }

/* A zero is written as "0"; other values use %.6g, at most six significant digits, so 1.38e-23
   prints as 1.38e-23 and 290 as 290. */
static void put_float(struct out *o, float v) {
    if (v == 0) {
        put(o, "0", 1);
    } else {
        o->len += (size_t)sprintf(o->buf + o->len, "%.6g", (double)v);
    }
}

/* Each line ends in CR LF and goes out in one write; a short or failed write ends the process with
   status 1. */
static void end_line(struct out *o) {
    put(o, "\r\n", 2);
    if (write(o->fd, o->buf, o->len) != (ssize_t)o->len) exit(1);
    o->len = 0;
}

/* What is left after the last line end goes to the file when it is closed. */
static void close_out(struct out *o) {
    /* Only a non-empty tail is written, so a file whose last call was end_line gets no extra
       write. */
    if (o->len > 0 && write(o->fd, o->buf, o->len) != (ssize_t)o->len) exit(1);
    close(o->fd);
}

/* The file is created or truncated with mode 0666, before the umask applies; if it cannot be
   opened the process exits with status 1. */
static struct out *open_out(const char *dir, const char *name) {
    char path[4096];
    struct out *o = malloc(sizeof *o);
    snprintf(path, sizeof path, "%s/%s", dir, name);
    o->fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    o->len = 0;
    if (o->fd < 0) exit(1);
    return o;
}

static FILE *open_in(const char *dir, const char *name) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    FILE *f = fopen(path, "r");
    if (!f) exit(1);
    return f;
}

/* Each number is parsed as a double and rounded to float, so every input carries single precision
   from here on. */
static float read_float(FILE *f) {
    double v;
    if (fscanf(f, "%lf", &v) != 1) exit(1);
    return (float)v;
}

/* The printout: what the tool prints is the UTF-8 of each file without the CRs. */
static char printout[1 << 20];
/* printed counts the bytes gathered in printout; main writes them to stdout in one call at the
   end. */
static size_t printed;
static void print_utf8(const char *s) {
    size_t n = strlen(s);
    memcpy(printout + printed, s, n);
    printed += n;
}

int main(int argc, char **argv) {
    /* Inputs are read from DIR and outputs written there, or in the current directory when no
       argument is given. */
    const char *dir = argc > 1 ? argv[1] : ".";
    struct out *report = open_out(dir, "output_app_2.txt");
    struct out *table = open_out(dir, "output_app_2_ddn.txt");
    struct out *text_chart = open_out(dir, "output_app_2_gdn.txt");
    struct out *chart_data = open_out(dir, "output_app_2_cdn.txt");

    int q, canvas_x, s, row_step, column_step;
    FILE *in = open_in(dir, "input_app_2.txt");
    /* The parameter file starts with five integers, followed by the seven floats in the order read
       below. */
    if (fscanf(in, "%d %d %d %d %d", &q, &canvas_x, &s, &row_step, &column_step) != 5) exit(1);
    float scale = read_float(in), boltzmann = read_float(in), noise_db = read_float(in);
    float resistance = read_float(in), temperature = read_float(in), band = read_float(in);
    float level_scale = read_float(in);
    fclose(in);
    float k[TABLE];
    in = open_in(dir, "output_app_11_dachx.txt");
    /* The first two numbers of the response file are read and dropped; the next q numbers become
       k[1..q]. */
    read_float(in);
    read_float(in);
    for (int i = 1; i <= q; ++i) k[i] = read_float(in);
    fclose(in);

    /* The report echoes each input, most of them followed by a blank line from a second end_line
       call. */
    put_label(report, " Размерность массива амплитудно-частотной характеристики =");
    put_int(report, q);
    end_line(report);
    end_line(report);
    put_label(report, "Масштаб графика (Canvas)  по оси х=");
    put_int(report, canvas_x);
    end_line(report);
    end_line(report);
    put_label(report, "Число циклов для характеристики канала Найквиста=");
    put_int(report, s);
    end_line(report);
    end_line(report);
    /* labels, units and values are parallel arrays, so index 2 pairs the noise figure with "  DB". */
    const char *labels[] = {"Масштабный коэффициент=", "Постоянная Больцмана=", "Шум фактор=",
                            "Входное сопротивление=",  "Температура=",          "Масштабный коэффициент полосы частот="};
    const char *units[] = {"", "", "  DB", "  Ом", " градус, K", ""};
    const float values[] = {scale, boltzmann, noise_db, resistance, temperature, band};
    for (int i = 0; i < 6; ++i) {
        put_label(report, labels[i]);
        put_float(report, values[i]);
        put_label(report, units[i]);
        end_line(report);
        end_line(report);
    }
    put_label(report, "           Параметры для графики");
    end_line(report);
    end_line(report);
    put_label(report, "           Масщтаб развертки по оси Y=");
    put_int(report, row_step);
    end_line(report);
    put_label(report, "           Масщтаб развертки по оси X=");
    put_int(report, column_step);
    end_line(report);
    put_label(report, "           Масщтаб по оси Y=");
    put_float(report, level_scale);
    end_line(report);
    end_line(report);

    /* The sweep, written inline. The exponent 2 is read through a volatile so the
     * compiler calls pow as the calculator does instead of squaring. */
    volatile double two_source = 2;
    const double two = two_source;
    const float pi = 3.1415925f;
    /* df is the frequency step 1/q and d_alpha the alpha step 1/s, each rounded through long
       double to float; e.g. q = 100 gives df = 0.01. */
    const float df = (float)(1.0L / q);
    const float d_alpha = (float)(1.0L / s);
    /* This turns decibels into a linear factor, 10^(noise_db/20); e.g. 6 dB gives about 1.995. */
    const float noise_factor = (float)pow(10, (double)(0.05L * noise_db));
    float alpha = 0.00001f;
    float d[TABLE];
    /* For each alpha, the inner loop sums the squared inverse gain over the frequencies, weighted
       in the upper band by the square of 0.5(1 − sin(π(f − 0.5)/alpha)). */
    for (int a = 1; a <= s; ++a) {
        float sum = 0, f = 0;
        for (int i = 1; i <= q; ++i) {
            const long double gain = pow((double)(1.0L / k[i]), two);
            float term;
            /* Frequencies up to (1 − alpha)/2 take the full squared inverse gain; higher
               frequencies take the weighted term. */
            if ((1.0L - alpha) * 0.5L >= f) {
                term = (float)gain;
            } else {
                const long double phase = ((long double)pi / alpha) * (f - 0.5L);
                const long double nyquist = 0.5L * (1.0L - sin((double)phase));
                term = (float)(gain * pow((double)nyquist, two));
            }
            sum = (float)((long double)sum + term);
            f = (float)((long double)f + df);
            /* The sum stops once f reaches (1 + alpha)/2; with alpha = 0.2 and q = 100, roughly
               the first 60 of the 100 frequencies are added. */
            if ((1.0L + alpha) * 0.5L <= f) break;
        }
        alpha = (float)((long double)alpha + d_alpha);
        /* d[a] is sqrt(sum·2·df·boltzmann·noise_factor·resistance·temperature·band) times scale. */
        const long double power =
            (long double)sum * 2 * df * boltzmann * noise_factor * resistance * temperature * band;
        d[a] = (float)(sqrt((double)power) * (long double)scale);
    }
    /* max and min over d[1..s] set the chart's level range and are echoed in the report. */
    float max = d[1], min = d[1];
    for (int a = 2; a <= s; ++a) {
        if (d[a] > max) max = d[a];
        if (d[a] < min) min = d[a];
    }

    const char *deviation_title = "           Дисперсия шума на входе решающего устройства";
    put_label(report, deviation_title);
    end_line(report);
    end_line(report);
    put_label(table, deviation_title);
    end_line(table);
    end_line(table);
    print_utf8(deviation_title);
    print_utf8("\n\n");
    /* The chart data file starts with s and canvas_x, then lists the values five per line. */
    put_int(chart_data, s);
    end_line(chart_data);
    put_int(chart_data, canvas_x);
    end_line(chart_data);
    const char *gap = "            ";
    for (int a = 1; a <= s; ++a) {
        /* start marks where this value's text begins in the table's pending line, so those same
           bytes are copied to the printout without the CR LF. */
        size_t start = table->len;
        put_float(report, d[a]);
        put(report, gap, 12);
        put_float(table, d[a]);
        put(table, gap, 12);
        put_float(chart_data, d[a]);
        put(chart_data, gap, 12);
        memcpy(printout + printed, table->buf + start, table->len - start);
        printed += table->len - start;
        if (a % 5 == 0) {
            end_line(report);
            end_line(table);
            end_line(chart_data);
            print_utf8("\n");
        }
    }
    /* A short last row gets its newline in the printout here; the report's row is ended just
       below, while the table and chart data keep their rows pending until close_out writes them. */
    if (s % 5 != 0) print_utf8("\n");
    end_line(report);
    put_label(report, "           График дисперсии шума на входе решающего устройства");
    end_line(report);
    end_line(report);
    const char *chart_title =
        "                                                                     "
        "График дисперсии шума на входе решающего устройства";
    put_label(text_chart, chart_title);
    end_line(text_chart);
    print_utf8(chart_title);
    print_utf8("\n");
    put_label(report, "Максимальное значение=");
    put_float(report, max);
    end_line(report);
    put_label(report, "Минимальное значение=");
    put_float(report, min);
    end_line(report);
    end_line(report);

    /* The text chart: s columns by s levels, the axes as bullets (0x95). */
    const float h = (float)(((long double)max - min) / s * level_scale);
    /* grid is indexed as [column][level], both counted from 1; column 1 and level 1 hold the axes. */
    static char grid[TABLE][TABLE];
    memset(grid, ' ', sizeof grid);
    for (int a = 1; a <= s; ++a) {
        if (a == 1)
            for (int level = 1; level <= s; ++level) grid[1][level] = '\x95';
        grid[a][1] = '\x95';
        /* The level truncates toward zero, and values that fall outside the grid are not plotted. */
        const int level = (int)(int64_t)(((long double)d[a] - min) / h);
        if (level >= 0 && level < TABLE) grid[a][level] = '*';
    }
    /* Row 1 prints the highest level, s; row_step and column_step thin out the printed rows and
       columns. */
    for (int row = 1; row <= s; row += row_step) {
        const int level = s - row + 1;
        for (int column = 1; column <= s; column += column_step) {
            /* The files get the raw byte of each cell and the printout its UTF-8 form, every cell
               padded to four characters. */
            const char cell = grid[column][level];
            report->buf[report->len++] = cell;
            put(report, "   ", 3);
            text_chart->buf[text_chart->len++] = cell;
            put(text_chart, "   ", 3);
            print_utf8(cell == '\x95' ? "•   " : cell == '*' ? "*   " : "    ");
        }
        end_line(report);
        end_line(text_chart);
        print_utf8("\n");
    }
    /* The x-axis caption puts four spaces for each of the s columns, whatever column_step is,
       between "0.0" and "1". */
    put(report, "0.0", 3);
    put(text_chart, "0.0", 3);
    print_utf8("0.0");
    for (int a = 1; a <= s; ++a) {
        put(report, "    ", 4);
        put(text_chart, "    ", 4);
        print_utf8("    ");
    }
    put(report, "1", 1);
    put(text_chart, "1", 1);
    print_utf8("1\n\n");
    end_line(report);
    end_line(report);
    end_line(text_chart);
    end_line(text_chart);
    put_label(report, "               Масштаб=");
    put_float(report, h);
    end_line(report);

    close_out(report);
    close_out(table);
    close_out(text_chart);
    close_out(chart_data);
    fwrite(printout, 1, printed, stdout);
    return 0;
}
