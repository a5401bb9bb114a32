#include "charts/ChartFile.h"

#include <algorithm>

#include "textdata/Numeric.h"

CurveChartHeader ReadCurveChartHeader(NumberInputStream& stream) {
    CurveChartHeader header;
    stream.ReadInt(header.Count);
    stream.ReadInt(header.Step);
    return header;
}

EyeDiagramHeader ReadEyeDiagramHeader(NumberInputStream& stream) {
    EyeDiagramHeader header;
    stream.ReadInt(header.PointsPerTrace);
    // An integer out of range stores a limit and fails the stream; that still counts as read.
    header.PointsPerTraceRead = stream.State() != StreamState::Failed || header.PointsPerTrace != 0;
    stream.ReadInt(header.TraceCount);
    stream.ReadInt(header.Step);
    return header;
}

std::int32_t AnnouncedEyeSamples(const EyeDiagramHeader& header) {
    if (header.PointsPerTrace < 0 || header.TraceCount <= 0) {
        return 0;
    }
    return std::max(IntMul(header.PointsPerTrace, header.TraceCount), 0);
}

std::vector<float> ReadChartSamples(NumberInputStream& stream, std::int32_t announced) {
    std::vector<float> samples;
    const std::int32_t wanted = std::min(announced, MaxChartSamples);
    if (wanted <= 0) {
        return samples;
    }
    // Grow as the file delivers: a short file with a huge count costs nothing.
    samples.reserve(static_cast<std::size_t>(std::min(wanted, 1024)));
    for (std::int32_t i = 1; i <= wanted; ++i) {
        float value = 0.0f;
        stream.ReadFloat(value);
        if (stream.State() == StreamState::Failed) {
            break;  // a failed stream never reads again
        }
        samples.push_back(value);
    }
    return samples;
}

CurveChartFile ReadCurveChartFile(const std::string& fileName) {
    NumberInputStream stream(fileName);
    CurveChartFile file;
    file.Header = ReadCurveChartHeader(stream);
    file.Samples = ReadChartSamples(stream, file.Header.Count);
    stream.CloseStream();
    return file;
}

EyeDiagramFile ReadEyeDiagramFile(const std::string& fileName) {
    NumberInputStream stream(fileName);
    EyeDiagramFile file;
    file.Header = ReadEyeDiagramHeader(stream);
    file.Samples = ReadChartSamples(stream, AnnouncedEyeSamples(file.Header));
    stream.CloseStream();
    return file;
}
