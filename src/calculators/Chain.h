#pragma once
// The whole suite in one run: the medium (11), the noise (2), then every calculator
// of the registry in its order, so that each reads what the ones before it wrote.

#include <functional>
#include <span>
#include <string>

#include "calc/Calculator.h"

class Workspace;

// The noise command as a step of the chain: it reads "input_app_2.txt" and the
// medium's gain table and writes its four files (emptied first, as the window
// command does).
const CalculatorDescription& NoiseStep();

// The chain's steps, in order: the medium, the noise, the registry.
std::vector<const CalculatorDescription*> ChainSteps();

// Runs the steps in order over the workspace. After each step that completes,
// `done` gets the step and its summary. The first step that fails ends the run: its
// error propagates (the Exception of the calculator, with its message) after
// `failed` was called with that step, and no later step runs, so their files stay
// as they were.
void RunChain(Workspace& workspace,
              const std::function<void(const CalculatorDescription&, const std::string& summary)>& done,
              const std::function<void(const CalculatorDescription&)>& failed);
