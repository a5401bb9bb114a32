/*
 * Describes and reads the suite's eight small input files. Each file is a fixed, ordered list of
 * FieldLayout entries giving the field's name, its Russian description, its kind, two wordings of
 * its allowed range, a predicate that checks a value and a last string per field. Each Read
 * function calls ReadInputFile with one layout and maps the returned values, by position, onto a
 * model or suite struct. ReadSection combines the cable, equaliser and signal readers and builds
 * the link from them. LineCodeName gives the line code's display name for the texts.
 */
#include "suite/SuiteInputs.h"

#include <array>
#include <cmath>

#include "medium/MediumInputs.h"
#include "model/Isi.h"
#include "textdata/Workspace.h"

namespace suite {

namespace {

// Shared range predicates for the layouts below; each takes the value as a double, so integer
// fields are checked here too.
constexpr bool Positive(double v) { return v > 0; }
constexpr bool NotNegative(double v) { return v >= 0; }
// Exact comparison: a value such as 1.5 fails it rather than rounding to a code.
constexpr bool OneOrTwo(double v) { return v == 1 || v == 2; }

// The order of these entries is the order of v[0] … v[3] in ReadSignal, so reordering or inserting
// a field requires changing the reader's indices to match.
constexpr std::array<FieldLayout, 4> SignalFields{{
    {"LineCode", "код линии: 1 - AMI (ЧПИ), 2 - HDB3 (МЧПИ), 3 - двуполярный NRZ", FieldKind::Integer,
     "целое число 1, 2 или 3", "1, 2 или 3", [](double v) { return v == 1 || v == 2 || v == 3; }, "2"},
    {"Amplitude", "амплитуда импульса U0, В", FieldKind::Real, "число больше 0", "больше 0", Positive,
     "2.37"},
    {"DutyCycle", "скважность d: длительность импульса в долях тактового интервала T", FieldKind::Real,
     "число больше 0 и не больше 1", "больше 0 и не больше 1", [](double v) { return v > 0 && v <= 1; },
     "0.5"},
    {"MarkProbability", "вероятность единицы двоичного сигнала p", FieldKind::Real,
     "число больше 0 и меньше 1", "больше 0 и меньше 1", [](double v) { return v > 0 && v < 1; }, "0.5"},
}};

// One field: ReadRollOff returns element 0 of the values read with this layout.
constexpr std::array<FieldLayout, 1> ChannelFields{{
    {"RollOff", "коэффициент скругления alpha канала Найквиста (приподнятый косинус)", FieldKind::Real,
     "число больше 0 и не больше 1", "больше 0 и не больше 1", [](double v) { return v > 0 && v <= 1; },
     "0.8"},
}};

// Indices 0–4 feed ReadImpulseSource in this order; Rate is the only field that may be 0, which
// stands for no impulses.
constexpr std::array<FieldLayout, 5> SourceFields{{
    {"ImpulseAmplitude", "амплитуда импульса помехи U на входе регенератора, В (для закона 2 - средняя)",
     FieldKind::Real, "число больше 0", "больше 0", Positive, "0.05"},
    {"TimeConstant", "постоянная времени tau импульса помехи u(t) = U·exp(-t/tau), мкс", FieldKind::Real,
     "число больше 0", "больше 0", Positive, "0.05"},
    {"Rate", "средняя частота следования импульсов помехи (поток Пуассона), 1/с", FieldKind::Real,
     "число не меньше 0", "не меньше 0", NotNegative, "1000"},
    {"Polarity", "полярность: 1 - одного знака, 2 - случайного знака (+ и - равновероятны)",
     FieldKind::Integer, "целое число 1 или 2", "1 или 2", OneOrTwo, "2"},
    {"AmplitudeLaw", "закон амплитуд: 1 - постоянная U, 2 - экспоненциальный со средним U",
     FieldKind::Integer, "целое число 1 или 2", "1 или 2", OneOrTwo, "2"},
}};

// Taps accepts 0 or an odd integer from 3 up to model::MaxTaps; fmod(v, 2) == 1 is true only for
// positive odd values, and the lower bound of 3 already rules out negatives. The texts give 63 as
// the limit, so they must change together with model::MaxTaps. PhaseError is an open interval, so
// exactly ±0.5 T is rejected.
constexpr std::array<FieldLayout, 3> EqualiserFields{{
    {"NominalLength", "номинальная длина участка L ном, на которую рассчитан корректор, км", FieldKind::Real,
     "число не меньше 0", "не меньше 0", NotNegative, "2"},
    {"Taps", "число отводов N трансверсального корректора: 0 - нет, иначе нечетное", FieldKind::Integer,
     "целое число 0 или нечетное от 3 до 63", "0 или нечетное от 3 до 63",
     [](double v) { return v == 0 || (v >= 3 && v <= model::MaxTaps && std::fmod(v, 2) == 1); }, "0"},
    {"PhaseError", "ошибка фазы стробирования epsilon, в долях тактового интервала T", FieldKind::Real,
     "число больше -0.5 и меньше 0.5", "больше -0.5 и меньше 0.5",
     [](double v) { return v > -0.5 && v < 0.5; }, "0.1"},
}};

// Points must be odd so the grid has a middle point: with M = 49 the lag formula in the text gives
// tau_k = 0 at k = 25. The bound is MaxSpectrumPoints, which the header sets to 199, the same
// number the text gives.
constexpr std::array<FieldLayout, 3> SpectrumFields{{
    {"Points", "число точек M на каждом графике (спектр и корреляционная функция), нечетное",
     FieldKind::Integer, "целое нечетное число от 3 до 199", "нечетное от 3 до 199",
     [](double v) { return v >= 3 && v <= MaxSpectrumPoints && std::fmod(v, 2) == 1; }, "49"},
    {"FrequencyStep", "шаг по частоте графика спектра, в долях скорости передачи R: f_k = (k - 1)·шаг·R",
     FieldKind::Real, "число больше 0", "больше 0", Positive, "0.04"},
    {"LagStep",
     "шаг по задержке графика корреляционной функции, в долях тактового интервала T: tau_k = (k - (M + "
     "1)/2)·шаг·T",
     FieldKind::Real, "число больше 0", "больше 0", Positive, "0.1"},
}};

// Span is limited by model::MaxIsiSpan while the text says 100; HalfRange 0 is a valid entry that
// picks the peak distortion D instead of a fixed half-width.
constexpr std::array<FieldLayout, 3> IsiFields{{
    {"Span", "число S соседних символов с каждой стороны, чья межсимвольная помеха учитывается",
     FieldKind::Integer, "целое число от 1 до 100", "от 1 до 100",
     [](double v) { return v >= 1 && v <= model::MaxIsiSpan; }, "20"},
    {"Points", "число точек M графика плотности вероятности помехи, нечетное", FieldKind::Integer,
     "целое нечетное число от 3 до 199", "нечетное от 3 до 199",
     [](double v) { return v >= 3 && v <= MaxIsiPoints && std::fmod(v, 2) == 1; }, "49"},
    {"HalfRange",
     "полуширина X графика плотности: x от -X до X, в единицах результата (мкВ при ResultScale = 10^6 в "
     "input_app_2.txt); 0 - по пиковому значению помехи D",
     FieldKind::Real, "число не меньше 0", "не меньше 0", NotNegative, "0"},
}};

// Same grid rules as the intersymbol density: odd Points up to MaxImpulseDensityPoints, and
// HalfRange 0 picks the range from the 1e-6 tail.
constexpr std::array<FieldLayout, 2> ImpulseDensityFields{{
    {"Points", "число точек M графика плотности вероятности импульсной помехи, нечетное", FieldKind::Integer,
     "целое нечетное число от 3 до 199", "нечетное от 3 до 199",
     [](double v) { return v >= 3 && v <= MaxImpulseDensityPoints && std::fmod(v, 2) == 1; }, "49"},
    {"HalfRange",
     "полуширина X графика плотности: x от -X до X, в единицах результата (мкВ при ResultScale = 10^6 в "
     "input_app_2.txt); 0 - наименьшая X, за которой остается вероятность меньше 1e-6",
     FieldKind::Real, "число не меньше 0", "не меньше 0", NotNegative, "0"},
}};

// PointsPerTrace stops at MaxEyePointsPerTrace (49) because the plot window steps by 50 div p and
// draws nothing above 50. Traces must be even because the second half of the traces is the first
// half with the sign flipped. Seed must not be negative before it is cast to std::uint32_t in
// ReadOptimumParameters.
constexpr std::array<FieldLayout, 4> OptimumFields{{
    {"Criterion",
     "критерий оптимального коэффициента скругления: 1 - минимум СКО суммарной помехи, 2 - минимум "
     "вероятности ошибки",
     FieldKind::Integer, "целое число 1 или 2", "1 или 2", OneOrTwo, "2"},
    {"PointsPerTrace",
     "число точек p на след глаз-диаграммы (тактовый интервал T), нечетное; окно графика ставит точки через "
     "50 div p шагов и при p больше 50 ничего не рисует",
     FieldKind::Integer, "целое нечетное число от 3 до 49", "нечетное от 3 до 49",
     [](double v) { return v >= 3 && v <= MaxEyePointsPerTrace && std::fmod(v, 2) == 1; }, "9"},
    {"Traces",
     "число следов m глаз-диаграммы, четное: худшие последовательности символов и случайные, вторая половина "
     "- первая с обратным знаком",
     FieldKind::Integer, "целое четное число от 4 до 1000", "четное от 4 до 1000",
     [](double v) { return v >= 4 && v <= MaxEyeTraces && std::fmod(v, 2) == 0; }, "32"},
    {"Seed", "начальное значение датчика случайных последовательностей символов глаз-диаграммы",
     FieldKind::Integer, "целое число не меньше 0", "не меньше 0", NotNegative, "1"},
}};

// Each file name from the header is paired with its field list; these namespace-scope constexpr
// objects have static storage, so the references returned below stay valid for the whole program.
constexpr InputFileLayout SignalInput{SignalInputFile, SignalFields};
constexpr InputFileLayout ChannelInput{ChannelInputFile, ChannelFields};
constexpr InputFileLayout SourceInput{SourceInputFile, SourceFields};
constexpr InputFileLayout EqualiserInput{EqualiserInputFile, EqualiserFields};
constexpr InputFileLayout SpectrumInput{SpectrumInputFile, SpectrumFields};
constexpr InputFileLayout IsiInput{IsiInputFile, IsiFields};
constexpr InputFileLayout ImpulseDensityInput{ImpulseDensityInputFile, ImpulseDensityFields};
constexpr InputFileLayout OptimumInput{OptimumInputFile, OptimumFields};

}  // namespace

const InputFileLayout& SignalInputLayout() { return SignalInput; }
const InputFileLayout& ChannelInputLayout() { return ChannelInput; }
const InputFileLayout& SourceInputLayout() { return SourceInput; }
const InputFileLayout& EqualiserInputLayout() { return EqualiserInput; }
const InputFileLayout& SpectrumInputLayout() { return SpectrumInput; }
const InputFileLayout& IsiInputLayout() { return IsiInput; }
const InputFileLayout& ImpulseDensityInputLayout() { return ImpulseDensityInput; }
const InputFileLayout& OptimumInputLayout() { return OptimumInput; }

// Codes 1–3 pass straight through int into model::LineCode, so the file's numbering must be the
// enum's values.
model::SignalParameters ReadSignal(Workspace& workspace) {
    const std::vector<double> v = ReadInputFile(workspace, SignalInput);
    model::SignalParameters signal;
    signal.Code = static_cast<model::LineCode>(static_cast<int>(v[0]));
    signal.Amplitude = v[1];
    signal.DutyCycle = v[2];
    signal.MarkProbability = v[3];
    return signal;
}

double ReadRollOff(Workspace& workspace) { return ReadInputFile(workspace, ChannelInput)[0]; }

model::ImpulseSource ReadImpulseSource(Workspace& workspace) {
    const std::vector<double> v = ReadInputFile(workspace, SourceInput);
    model::ImpulseSource source;
    source.Amplitude = v[0];
    source.TimeConstant = v[1];
    source.RatePerSecond = v[2];
    source.Polarity = static_cast<model::ImpulsePolarity>(static_cast<int>(v[3]));
    source.Law = static_cast<model::ImpulseAmplitudeLaw>(static_cast<int>(v[4]));
    return source;
}

// Positional aggregate initialisation: NominalLength, Taps, PhaseError, in the order the struct
// declares them.
EqualiserParameters ReadEqualiser(Workspace& workspace) {
    const std::vector<double> v = ReadInputFile(workspace, EqualiserInput);
    return EqualiserParameters{v[0], static_cast<int>(v[1]), v[2]};
}

// The point count, already checked to be an odd integer, is converted to std::size_t for the chart
// parameters.
model::LineCodeChartParameters ReadSpectrumCharts(Workspace& workspace) {
    const std::vector<double> v = ReadInputFile(workspace, SpectrumInput);
    return model::LineCodeChartParameters{static_cast<std::size_t>(v[0]), v[1], v[2]};
}

// Span and Points are truncated to int; the predicates have already limited them to whole numbers
// within range.
IsiParameters ReadIsiParameters(Workspace& workspace) {
    const std::vector<double> v = ReadInputFile(workspace, IsiInput);
    return IsiParameters{static_cast<int>(v[0]), static_cast<int>(v[1]), v[2]};
}

ImpulseDensityParameters ReadImpulseDensityParameters(Workspace& workspace) {
    const std::vector<double> v = ReadInputFile(workspace, ImpulseDensityInput);
    return ImpulseDensityParameters{static_cast<int>(v[0]), v[1]};
}

// The criterion goes through int into OptimumCriterion, whose values 1 and 2 are the ones the
// predicate accepts.
OptimumParameters ReadOptimumParameters(Workspace& workspace) {
    const std::vector<double> v = ReadInputFile(workspace, OptimumInput);
    return OptimumParameters{static_cast<OptimumCriterion>(static_cast<int>(v[0])), static_cast<int>(v[1]),
                             static_cast<int>(v[2]), static_cast<std::uint32_t>(v[3])};
}

// Medium, then equaliser, then signal: the first file that fails to read throws, so a run names
// only the first bad file in this order.
Section ReadSection(Workspace& workspace) {
    Section section;
    section.Medium = ReadMediumParameters(workspace);
    section.Equaliser = ReadEqualiser(workspace);
    section.Signal = ReadSignal(workspace);
    // MakeLink needs all three parts: the medium, the equaliser's nominal length, taps and phase
    // error, and the signal.
    section.Link = model::MakeLink(section.Medium, section.Equaliser.NominalLength, section.Signal,
                                   section.Equaliser.Taps, section.Equaliser.PhaseError);
    return section;
}

// Every enumerator has a case; "?" is returned only for a value outside the enum, such as an
// unchecked cast.
std::string_view LineCodeName(model::LineCode code) {
    switch (code) {
        case model::LineCode::Ami:
            return "AMI (ЧПИ)";
        case model::LineCode::Hdb3:
            return "HDB3 (МЧПИ)";
        case model::LineCode::PolarNrz:
            return "двуполярный NRZ";
    }
    return "?";
}

}  // namespace suite
