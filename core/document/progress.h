#pragma once
// Long operations report their progress to a sink; the desktop application shows it in its
// progress window, the batch tool ignores it.
//
// Threads: a sink is told of progress on the thread that started the operation only (workers report
// through it: see ForEachIndex); a sink is used by one operation at a time. Throws: ProgressText
// and ProgressScope throw nothing beyond what the sink throws.

namespace larkspur {

enum class ProgressKind : int {
    None = 0,
    BuildingTable = 1,  // " Building the SpreadSheet table... "
    Spectrogram = 2,    // " Processing Spectrogram... "
    Pitch = 3,          // " Processing Pitch... "
    Synthesizing = 4,   // " Synthesizing... "
    Continuum = 5,      // " Making Continuum... "
};

// The fixed text shown for a kind; empty for any other kind.
const char* ProgressText(ProgressKind kind);

class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void Begin(ProgressKind kind) = 0;
    virtual void Step(int total, int current) = 0;
    virtual void End() = 0;
};

class NullProgress final : public ProgressSink {
  public:
    void Begin(ProgressKind) override {}
    void Step(int, int) override {}
    void End() override {}
};

// Shows progress for the lifetime of a scope, ending it on every path out.
class ProgressScope {
  public:
    ProgressScope(ProgressSink& sink, ProgressKind kind) : sink_(sink) { sink_.Begin(kind); }
    ~ProgressScope() { sink_.End(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void Step(int total, int current) { sink_.Step(total, current); }

  private:
    ProgressSink& sink_;
};

}  // namespace larkspur
