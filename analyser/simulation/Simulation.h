// N runs of one simulation algorithm on worker threads, averaged on the
// output grid and written as CSV files, and the stepping interface over one
// more algorithm object.
//
// Every worker object is built on the calling thread before the first
// thread starts, so the seeds they draw with rand() follow worker order and
// a seed and a thread count reproduce the results. The workers share only
// the read-only records, the grid and the model.
#pragma once

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyser/ctmc/chain/MarkovModel.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/simulation/PartitionGenerator.h"
#include "analyser/simulation/SimTransCreation.h"
#include "analyser/simulation/SimulationOptions.h"
#include "analyser/simulation/SimulationResults.h"
#include "analyser/simulation/Simulation_Base.h"
#include "analyser/simulation/WorkerThreads.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/auxi/Timer.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"

namespace kelvor::simulation {

// A single-object algorithm (declaring `static constexpr bool singleObject
// = true`) runs every run itself on the calling thread.
template <class Algorithm>
concept SingleObjectAlgorithm = requires {
  requires Algorithm::singleObject;
};

// An algorithm that computes expectations (declaring `static constexpr bool
// computesExpectations = true`) is not divided by the run count.
template <class Algorithm>
concept ExpectationAlgorithm = requires {
  requires Algorithm::computesExpectations;
};

template <class Algorithm, class MarkovModel_ = kelvor::ctmc::MarkovModel>
class Simulation : public Simulation_Base {
 public:
  // Raises the option's own error when sim-stop has no value. The interval
  // and its grid are taken now: a checker moves them for its next formula.
  Simulation(MarkovModel_& model, SimulationOptions& options)
      : model(model),
        net(model.getNet()),
        options(options),
        startTime(options.startTime()),
        stopTime(options.stopTime()),
        grid(sizedGrid(model, options)),
        initialMarking(createInitialMarking()) {
    places.resize(model.getPlOrder().size());
    transitions.resize(model.getTrOrder().size());
    initialise();
  }

  // Same model and options, the sums as they stand, the records shared;
  // nothing is registered, partitioned or printed again, and there is no
  // stepping object yet.
  Simulation(const Simulation& other)
      : Simulation_Base(),
        model(other.model),
        net(other.net),
        options(other.options),
        startTime(other.startTime),
        stopTime(other.stopTime),
        grid(other.grid),
        markingSums(other.markingSums),
        markingSquares(other.markingSquares),
        firingSums(other.firingSums),
        initialMarking(createInitialMarking()),
        places(other.places),
        transitions(other.transitions),
        spResults(other.spResults) {}

  Simulation& operator=(const Simulation&) = delete;
  ~Simulation() override = default;

  void start() override {
    const uint64_t runs = options.runCount();
    const unsigned threads = options.threadCount();
    MESSAGE("Options \n");
    MESSAGE("threads: %u\n", threads);
    MESSAGE("runs: %llu\n", static_cast<unsigned long long>(runs));
    MESSAGE("start: %f\n", startTime);
    MESSAGE("end: %f\n", stopTime);
    MESSAGE("output: %u\n", static_cast<unsigned>(grid.size()));
    MESSAGE("results: %s\n", options.exportResults.hasValue() ? options.exportResults.getValue().c_str() : "");
    if constexpr (SingleObjectAlgorithm<Algorithm>) {
      // An algorithm object set up beforehand (a formula predicate) is the one that runs.
      std::unique_ptr<Algorithm> made;
      Algorithm& worker = stepAlgorithm ? *stepAlgorithm : *(made = createAlgorithm(0, createInitialMarking()));
      worker.start(static_cast<unsigned>(runs));
      gather(worker);
    } else {
      const RunDivision division = divideRuns(runs, threads);
      MESSAGE("first run: %i other runs: %i\n", static_cast<int>(division.first), static_cast<int>(division.other));
      std::vector<std::unique_ptr<Algorithm>> workers;
      for (unsigned w = 0; w < division.workers; ++w) workers.push_back(createAlgorithm(w, createInitialMarking()));
      runWorkers(workers, division);
      for (const auto& w : workers) gather(*w);
    }
    writeResults();
  }

  // The copy's stepping object is made here, so that its seeds are drawn
  // on the thread that makes the copies.
  Simulation_Base* clone() const override {
    auto copy = std::make_unique<Simulation>(*this);
    copy->getStepAlgorithm();
    return copy.release();
  }
  MarkingPtr getInitialMarking() const override { return initialMarking; }

  void setTempInitialMarking(const std::vector<unsigned>& tokens) override {
    if (!stepAlgorithm) return;
    vesk::functions::FunctionArgument& m = stepAlgorithm->getStartMarking();
    for (unsigned i = 0; i <= m.getMaxVarId() && i < tokens.size(); ++i) m.set(tokens[i], i);
  }
  void setTempInitialMarking(const vesk::functions::FunctionArgument& marking) override {
    if (!stepAlgorithm) return;
    vesk::functions::FunctionArgument& m = stepAlgorithm->getStartMarking();
    for (unsigned i = 0; i <= m.getMaxVarId() && !places.empty(); ++i) m.set(marking.get(i), i);
  }
  void resetInitialMarking() override { setTempInitialMarking(*initialMarking); }
  void setTempInitialTime(double time) override {
    if (stepAlgorithm) stepAlgorithm->setInitialTime(time);
  }
  void resetInitialTime() override { setTempInitialTime(0); }

  const StepRecord& next(bool restart) override {
    VESK_POLL_INTERRUPT();
    return getStepAlgorithm().next(restart);
  }

  const std::vector<double>& getSpResults() const override { return spResults; }

  Algorithm& getStepAlgorithm() override {
    if (!stepAlgorithm) stepAlgorithm = createAlgorithm(0, createInitialMarking());
    return *stepAlgorithm;
  }

  const Matrix& getMarkingSums() const { return markingSums; }
  const Matrix& getMarkingSquares() const { return markingSquares; }
  const Matrix& getFiringSums() const { return firingSums; }
  const std::vector<SimPlace>& getPlaces() const { return places; }
  const std::vector<SimTrans>& getTransitions() const { return transitions; }

  // A new argument with the model's initial marking by place index.
  MarkingPtr createInitialMarking() const {
    MarkingPtr a(model.createFunctionArgumentForSimulation());
    const auto& order = model.getPlOrder();
    for (uint32_t i = 0; i < order.size(); ++i) a->add(order[i] != nullptr ? order[i]->getTokens() : 0, i);
    a->init();
    return a;
  }

  std::unique_ptr<Algorithm> createAlgorithm(int worker, MarkingPtr marking) const {
    auto algorithm =
        std::make_unique<Algorithm>(model, static_cast<unsigned>(worker), places, transitions, startTime, stopTime,
                                    grid, std::move(marking), markingSums, markingSquares, firingSums, spResults);
    // Algorithms that read options of their own (the replay's input file).
    if constexpr (requires(Algorithm & a) { a.configure(options); }) algorithm->configure(options);
    return algorithm;
  }

 private:
  // The grid, once the sums at its output points are known to fit: this
  // simulation and each worker copy the grid and hold three sums of every
  // place or transition per point, sized before any is taken, since the
  // points follow from the option alone.
  static const kelvor::aux::IntervalSplitter& sizedGrid(MarkovModel_& model, SimulationOptions& options) {
    const double row = sizeof(double) +
                       2.0 * (sizeof(std::vector<double>) + model.getPlOrder().size() * sizeof(double)) +
                       sizeof(std::vector<double>) + model.getTrOrder().size() * sizeof(double);
    const double copies = 1.0 + options.threadCount();
    // Checked before the grid's own steps are taken (a row holds the width
    // of its step already).
    const kelvor::aux::IntervalSplitter& grid = options.getIntervalSplit(row * copies - sizeof(double));
    const double rows = static_cast<double>(grid.size()) + 1;
    vesk::aux::checkMemory(row * rows * copies,
                           "a simulation of " + std::to_string(grid.size() + 1) + " output points (split-interval)");
    return grid;
  }

  void initialise() {
    vesk::functions::AbstractFunctionBuilder& builder = model.getBuilder();
    builder.registry().registerFunction("_SimStart", builder.createConstantFunction(startTime));
    builder.registry().registerFunction("_SimEnd", builder.createConstantFunction(stopTime));
    const auto& plOrder = model.getPlOrder();
    const auto& trOrder = model.getTrOrder();
    for (uint32_t i = 0; i < plOrder.size(); ++i) placeIndex[plOrder[i]] = i;
    for (uint32_t i = 0; i < trOrder.size(); ++i) transIndex[trOrder[i]] = i;
    for (uint32_t i = 0; i < plOrder.size(); ++i) {
      places[i].place = plOrder[i];
      places[i].index = i;
    }
    createSimTrans(model, places, transitions, placeIndex, transIndex);
    partitionNet();
    const size_t rows = grid.size() + 1;
    markingSums.assign(rows, std::vector<double>(places.size(), 0.0));
    markingSquares.assign(rows, std::vector<double>(places.size(), 0.0));
    firingSums.assign(rows, std::vector<double>(transitions.size(), 0.0));
    spResults.assign(1, 0.0);
  }

  // Written and timed only; the runs do not use the partitions.
  void partitionNet() {
    if (!options.simPartitions.hasValue() || options.simPartitions.getValue() <= 1) return;
    const vesk::aux::Timer timer;
    PartitionGenerator<SlicePartitioning> generator(places, transitions, options.xslices.getValue());
    generator.generatePartitions(static_cast<unsigned>(options.simPartitions.getValue()));
    if (options.partOutputFile.hasValue() && !options.partOutputFile.getValue().empty())
      generator.exportPartitions(options.partOutputFile.getValue());
    std::cout << "\npartitioning time: " << timer << "\n\n";
  }

  // The first failure of any worker, in worker order, after all have been
  // joined.
  void runWorkers(std::vector<std::unique_ptr<Algorithm>>& workers, const RunDivision& division) {
    runWorkerThreads(static_cast<unsigned>(workers.size()),
                     [&](unsigned w) { workers[w]->start(static_cast<unsigned>(division.runsOf(w))); });
  }

  void gather(const Algorithm& worker) {
    AddToMatrix(markingSums, worker.getMarkingSums());
    AddToMatrix(markingSquares, worker.getMarkingSquares());
    AddToMatrix(firingSums, worker.getFiringSums());
    AddToVector(spResults, worker.getSpResults());
  }

  void writeResults() const {
    std::vector<std::string> placeNames;
    for (const auto* p : model.getPlOrder()) placeNames.push_back(p != nullptr ? p->getName() : std::string());
    std::vector<std::string> transNames;
    for (const auto* t : model.getTrOrder()) transNames.push_back(t != nullptr ? t->getName() : std::string());
    writeSimulationResults(options, startTime, grid, placeNames, transNames, markingSums, markingSquares, firingSums,
                           ExpectationAlgorithm<Algorithm> ? 1 : options.runCount());
  }

  MarkovModel_& model;
  const kelvor::ptnet::PTNet& net;
  SimulationOptions& options;
  double startTime;
  double stopTime;
  kelvor::aux::IntervalSplitter grid;
  Matrix markingSums;
  Matrix markingSquares;
  Matrix firingSums;
  MarkingPtr initialMarking;
  std::vector<SimPlace> places;
  PlaceIndex placeIndex;
  std::vector<SimTrans> transitions;
  TransIndex transIndex;
  std::vector<double> spResults;
  std::unique_ptr<Algorithm> stepAlgorithm;
};

}  // namespace kelvor::simulation
