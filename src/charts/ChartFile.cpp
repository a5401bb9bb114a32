/*
 * Reads chart headers and samples from a number text stream. The header readers leave an unread
 * field at 0, AnnouncedEyeSamples turns an eye-diagram header into a sample count, and
 * ReadChartSamples reads up to a count, capped at MaxChartSamples. A fault on a sample gets the
 * sample number, and the file when named, added before it passes on.
 */
#include "charts/ChartFile.h"

#include <algorithm>
#include <string>

#include "core/Errors.h"
#include "textdata/FieldMessages.h"
#include "textdata/Numeric.h"

CurveChartHeader ReadCurveChartHeader(NumberInputStream& stream) {
    CurveChartHeader header;
    stream.ReadInt(header.Count);
    stream.ReadInt(header.Step);
    return header;
}

EyeDiagramHeader ReadEyeDiagramHeader(NumberInputStream& stream) {
    EyeDiagramHeader header;
    // ReadInt's result marks whether p was read; m and step are still asked for and stay 0 once
    // the stream has failed.
    header.PointsPerTraceRead = stream.ReadInt(header.PointsPerTrace);
    stream.ReadInt(header.TraceCount);
    stream.ReadInt(header.Step);
    return header;
}

std::int32_t AnnouncedEyeSamples(const EyeDiagramHeader& header) {
    if (header.PointsPerTrace < 0 || header.TraceCount <= 0) {
        return 0;
    }
    // A product that wraps to a negative value becomes 0 through std::max.
    return std::max(IntMul(header.PointsPerTrace, header.TraceCount), 0);
}

std::vector<float> ReadChartSamples(NumberInputStream& stream, std::int32_t announced,
                                    std::string_view fileName) {
    std::vector<float> samples;
    // An announced 199 reads 199 samples; an announced 250000 reads at most 100000.
    const std::int32_t wanted = std::min(announced, MaxChartSamples);
    if (wanted <= 0) {
        return samples;
    }
    // Grow as the file delivers: a short file with a huge count costs nothing.
    samples.reserve(static_cast<std::size_t>(std::min(wanted, 1024)));
    for (std::int32_t i = 1; i <= wanted; ++i) {
        float value = 0.0f;
        bool stored = false;
        try {
            stored = stream.ReadFloat(value);
        } catch (Exception& fault) {
            const std::string sample = std::to_string(i) + ": ";
            fault.AddContext(fileName.empty() ? "Отсчет " + sample
                                              : FilePrefix(fileName) + ", отсчет " + sample);
            throw;
        }
        if (!stored) {
            break;  // a failed stream never reads again
        }
        samples.push_back(value);
    }
    return samples;
}
