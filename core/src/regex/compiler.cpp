// Compiles back to front: each node is emitted with the pc of what follows
// it already known, so no patch lists are needed. Counted repetition is
// expanded: x{2,4} becomes x x (x (x)?)? with every optional greedy.
#include "regex/compiler.hpp"

#include <algorithm>

namespace textveil::regex {

std::uint32_t SetTable::intern(const CharSet& s) {
  for (std::uint32_t i = 0; i < sets.size(); ++i) {
    if (sets[i] == s) return i;
  }
  sets.push_back(s);
  return static_cast<std::uint32_t>(sets.size() - 1);
}

namespace {

class Emitter {
 public:
  Emitter(Program& prog, SetTable& sets, bool reversed)
      : prog_(prog), sets_(sets), reversed_(reversed) {}

  bool overflowed() const { return overflow_; }

  std::uint32_t emit(Inst inst) {
    if (prog_.insts.size() >= kMaxProgramInsts) {
      overflow_ = true;
      return 0;
    }
    prog_.insts.push_back(inst);
    return static_cast<std::uint32_t>(prog_.insts.size() - 1);
  }

  std::uint32_t compile(const Node& n, std::uint32_t next) {
    if (overflow_) return 0;
    switch (n.kind) {
      case Node::Kind::Empty:
        return next;
      case Node::Kind::Chars:
        return emit({Op::Chars, next, 0, sets_.intern(n.chars)});
      case Node::Kind::WordBoundary:
        prog_.has_word_boundary = true;
        return emit({Op::WordBoundary, next, 0, 0});
      case Node::Kind::Concat: {
        std::uint32_t pc = next;
        if (reversed_) {
          for (const Node& c : n.children) pc = compile(c, pc);
        } else {
          for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) pc = compile(*it, pc);
        }
        return pc;
      }
      case Node::Kind::Alternate: {
        std::vector<std::uint32_t> starts;
        for (const Node& c : n.children) starts.push_back(compile(c, next));
        std::uint32_t pc = starts.back();
        for (std::size_t i = starts.size() - 1; i-- > 0;) pc = emit({Op::Split, starts[i], pc, 0});
        return pc;
      }
      case Node::Kind::Repeat:
        return compile_repeat(n, next);
    }
    return next;
  }

 private:
  std::uint32_t compile_repeat(const Node& n, std::uint32_t next) {
    const Node& body = n.children[0];
    std::uint32_t pc = next;
    if (n.max == kUnbounded) {
      const std::uint32_t loop = emit({Op::Split, 0, next, 0});
      if (overflow_) return 0;
      const std::uint32_t body_start = compile(body, loop);
      if (overflow_) return 0;
      prog_.insts[loop].out = body_start;
      pc = loop;
    } else {
      for (int i = n.min; i < n.max && !overflow_; ++i) {
        const std::uint32_t body_start = compile(body, pc);
        pc = emit({Op::Split, body_start, next, 0});
      }
    }
    for (int i = 0; i < n.min && !overflow_; ++i) pc = compile(body, pc);
    return pc;
  }

  Program& prog_;
  SetTable& sets_;
  bool reversed_;
  bool overflow_ = false;
};

CompileError too_large() {
  return {CompileErrorCode::PatternTooLarge, 0,
          "pattern too large: compiled form above 10 MiB at offset 0"};
}

}  // namespace

Result<CompiledPrograms, CompileError> compile_programs(const Node& root) {
  CompiledPrograms out;
  {
    Program& p = out.forward;
    Emitter e(p, out.sets, false);
    const std::uint32_t match = e.emit({Op::Match, 0, 0, 0});
    const std::uint32_t body = e.compile(root, match);
    // The skip loop ranks below the body, so a match found from an earlier
    // start cuts every later start.
    const std::uint32_t skip = e.emit({Op::Chars, 0, 0, out.sets.intern(CharSet::everything())});
    const std::uint32_t start = e.emit({Op::Split, body, skip, 0});
    if (e.overflowed()) return failure(too_large());
    p.insts[skip].out = start;
    p.start = start;
  }
  {
    Program& p = out.reverse;
    Emitter e(p, out.sets, true);
    const std::uint32_t match = e.emit({Op::Match, 0, 0, 0});
    p.start = e.compile(root, match);
    if (e.overflowed()) return failure(too_large());
  }
  return out;
}

}  // namespace textveil::regex
