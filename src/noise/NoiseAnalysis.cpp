#include "noise/NoiseAnalysis.h"

#include "platform/Errors.h"

// Placeholder until the noise analysis lands.
void RunNoiseAnalysis(NoiseResultView&) { throw Exception("Расчет шума еще не реализован"); }
