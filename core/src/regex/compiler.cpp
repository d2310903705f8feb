// Compiles back to front: each node is emitted with the pc of what follows
// it already known, so no patch lists are needed. Counted repetition is
// expanded: x{2,4} becomes x x (x (x)?)? with every optional greedy.
//
// An iteration of an unbounded loop that matches empty is refused, as a
// backtracking matcher (and JavaScript) refuses it. A Thompson automaton
// cannot see where an iteration began, so a loop whose body can match
// empty gets its body twice: a "nothing consumed yet" copy, whose first
// consumed character leads into the plain copy and whose end is dead, and
// the plain copy, whose end returns to the loop. Priorities stay those of
// the one body, so the leftmost-first end is the backtracker's. Only the
// forward program needs it: refusing empty iterations leaves the language,
// and so the reverse program's longest match, unchanged.
#include "regex/compiler.hpp"

#include <algorithm>
#include <optional>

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
  Emitter(Program& prog, SetTable& sets, bool reversed) : prog_(prog), sets_(sets), reversed_(reversed) {}

  bool overflowed() const { return overflow_; }

  // Alternatives tried in the order given: a chain of splits; `starts` is
  // not empty.
  std::uint32_t split_chain(const std::vector<std::uint32_t>& starts) {
    std::uint32_t pc = starts.back();
    for (std::size_t i = starts.size() - 1; i-- > 0;) pc = emit({Op::Split, starts[i], pc, 0});
    return pc;
  }

  std::uint32_t emit(Inst inst) {
    if (prog_.insts.size() >= kMaxProgramInsts) {
      overflow_ = true;
      return 0;
    }
    prog_.insts.push_back(inst);
    return static_cast<std::uint32_t>(prog_.insts.size() - 1);
  }

  // The plain form: n, then next.
  std::uint32_t compile(const Node& n, std::uint32_t next) {
    if (overflow_) return 0;
    switch (n.kind) {
      case Node::Kind::Empty: return next;
      case Node::Kind::Chars: return emit({Op::Chars, next, 0, sets_.intern(n.chars)});
      case Node::Kind::WordBoundary: prog_.has_word_boundary = true; return emit({Op::WordBoundary, next, 0, 0});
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
        return split_chain(starts);
      }
      case Node::Kind::Repeat: return compile_repeat(n, next);
    }
    return next;
  }

 private:
  std::uint32_t compile_repeat(const Node& n, std::uint32_t next) {
    const Node& body = n.children[0];
    std::uint32_t pc = next;
    if (n.max == kUnbounded) {
      pc = compile_loop(body, next);
    } else {
      for (int i = n.min; i < n.max && !overflow_; ++i) {
        const std::uint32_t body_start = compile(body, pc);
        pc = emit({Op::Split, body_start, next, 0});
      }
    }
    for (int i = 0; i < n.min && !overflow_; ++i) pc = compile(body, pc);
    return pc;
  }

  // body*, then next; returns the loop's split.
  std::uint32_t compile_loop(const Node& body, std::uint32_t next) {
    const std::uint32_t loop = emit({Op::Split, 0, next, 0});
    if (overflow_) return 0;
    const std::uint32_t body_start =
        (!reversed_ && can_match_empty(body)) ? compile_unconsumed(body, dead(), loop) : compile(body, loop);
    if (overflow_) return 0;
    prog_.insts[loop].out = body_start;
    return loop;
  }

  // n, entered while the enclosing loop's iteration has consumed nothing:
  // an end that still consumed nothing goes to if_empty, a consumed
  // character continues in the plain form towards if_consumed.
  std::uint32_t compile_unconsumed(const Node& n, std::uint32_t if_empty, std::uint32_t if_consumed) {
    if (overflow_) return 0;
    switch (n.kind) {
      case Node::Kind::Empty: return if_empty;
      case Node::Kind::Chars: return emit({Op::Chars, if_consumed, 0, sets_.intern(n.chars)});
      case Node::Kind::WordBoundary: prog_.has_word_boundary = true; return emit({Op::WordBoundary, if_empty, 0, 0});
      case Node::Kind::Concat: {
        std::uint32_t empty_pc = if_empty;
        std::uint32_t consumed_pc = if_consumed;
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) {
          empty_pc = compile_unconsumed(*it, empty_pc, consumed_pc);
          consumed_pc = compile(*it, consumed_pc);
        }
        return empty_pc;
      }
      case Node::Kind::Alternate: {
        std::vector<std::uint32_t> starts;
        for (const Node& c : n.children) starts.push_back(compile_unconsumed(c, if_empty, if_consumed));
        return split_chain(starts);
      }
      case Node::Kind::Repeat: return compile_repeat_unconsumed(n, if_empty, if_consumed);
    }
    return if_empty;
  }

  std::uint32_t compile_repeat_unconsumed(const Node& n, std::uint32_t if_empty, std::uint32_t if_consumed) {
    const Node& body = n.children[0];
    std::uint32_t empty_pc = if_empty;
    std::uint32_t consumed_pc = if_consumed;
    if (n.max == kUnbounded) {
      // Once an inner iteration consumed, the plain loop takes over; an
      // inner iteration that consumed nothing is refused by the inner loop.
      const std::uint32_t plain_loop = compile_loop(body, if_consumed);
      const std::uint32_t first = compile_unconsumed(body, dead(), plain_loop);
      empty_pc = emit({Op::Split, first, if_empty, 0});
      consumed_pc = plain_loop;
    } else {
      for (int i = n.min; i < n.max && !overflow_; ++i) {
        const std::uint32_t first = compile_unconsumed(body, empty_pc, consumed_pc);
        const std::uint32_t plain = compile(body, consumed_pc);
        empty_pc = emit({Op::Split, first, if_empty, 0});
        consumed_pc = emit({Op::Split, plain, if_consumed, 0});
      }
    }
    for (int i = 0; i < n.min && !overflow_; ++i) {
      empty_pc = compile_unconsumed(body, empty_pc, consumed_pc);
      consumed_pc = compile(body, consumed_pc);
    }
    return empty_pc;
  }

  // A state no character leaves: the end of a refused iteration. One per
  // program serves every loop.
  std::uint32_t dead() {
    if (!dead_) dead_ = emit({Op::Chars, 0, 0, sets_.intern(CharSet())});
    return *dead_;
  }

  Program& prog_;
  SetTable& sets_;
  bool reversed_;
  bool overflow_ = false;
  std::optional<std::uint32_t> dead_;
};

CompileError too_large() {
  return {CompileErrorCode::PatternTooLarge, 0, "pattern too large: compiled form above 10 MiB at offset 0"};
}

}  // namespace

Result<CompiledPrograms, CompileError> compile_programs(std::span<const Node> roots) {
  CompiledPrograms out;
  {
    Program& p = out.forward;
    Emitter e(p, out.sets, false);
    // Alternatives in the order given; the last one's Match is emitted last.
    std::vector<std::uint32_t> bodies;
    for (std::uint32_t id = 0; id < roots.size(); ++id) {
      const std::uint32_t match = e.emit({Op::Match, 0, 0, id});
      bodies.push_back(e.compile(roots[id], match));
    }
    const std::uint32_t body = e.split_chain(bodies);
    // The skip loop ranks below the body, so a match found from an earlier
    // start cuts every later start.
    const std::uint32_t skip = e.emit({Op::Chars, 0, 0, out.sets.intern(CharSet::everything())});
    const std::uint32_t start = e.emit({Op::Split, body, skip, 0});
    if (e.overflowed()) return failure(too_large());
    p.insts[skip].out = start;
    p.start = start;
  }
  for (std::uint32_t id = 0; id < roots.size(); ++id) {
    Program& p = out.reverse.emplace_back();
    Emitter e(p, out.sets, true);
    const std::uint32_t match = e.emit({Op::Match, 0, 0, id});
    p.start = e.compile(roots[id], match);
    if (e.overflowed()) return failure(too_large());
  }
  return out;
}

}  // namespace textveil::regex
