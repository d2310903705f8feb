// The Rust regex crate on the six built-in patterns: one find-all pass per
// pattern over the corpora, as bench/peers/pcre2_peer.cpp does, timed in
// thread CPU time and written as Google Benchmark's JSON so that
// bench/report reads it with the C++ peers' results.
//
//   rust_regex_peer --patterns FILE --out FILE [--min-time SECONDS]
//       --kinds prose,logs,mixed --sizes 1k,64k,1m --adversarial email-run,...
//
// The patterns file holds one "name<TAB>Kind<TAB>pattern" a line, in the
// engine's order. Regex is compiled as it comes: Unicode-aware, so \d is
// Nd, \s White_Space and \b a boundary of Alphabetic, marks, Nd, Pc and
// the joiners.

use regex::Regex;
use std::env;
use std::fs;
use std::io::Read;
use std::path::PathBuf;
use std::process::exit;

struct Pattern {
    name: String,
    kind: String,
    regex: Regex,
}

struct Options {
    patterns: PathBuf,
    out: PathBuf,
    min_seconds: f64,
    kinds: Vec<String>,
    sizes: Vec<String>,
    adversarial: Vec<String>,
}

struct Measured {
    name: String,
    iterations: u64,
    cpu_seconds: f64,
    real_seconds: f64,
    bytes: usize,
    counts: Vec<(String, usize)>,
}

fn fail(message: &str) -> ! {
    eprintln!("rust_regex_peer: {message}");
    exit(1);
}

fn read_options() -> Options {
    let mut args = env::args().skip(1);
    let mut options = Options {
        patterns: PathBuf::new(),
        out: PathBuf::new(),
        min_seconds: 0.2,
        kinds: Vec::new(),
        sizes: Vec::new(),
        adversarial: Vec::new(),
    };
    let list = |v: String| {
        v.split(',')
            .filter(|s| !s.is_empty())
            .map(String::from)
            .collect()
    };
    while let Some(flag) = args.next() {
        let value = args
            .next()
            .unwrap_or_else(|| fail(&format!("{flag} needs a value")));
        match flag.as_str() {
            "--patterns" => options.patterns = value.into(),
            "--out" => options.out = value.into(),
            "--min-time" => {
                options.min_seconds = value
                    .parse()
                    .unwrap_or_else(|_| fail("--min-time takes seconds"))
            }
            "--kinds" => options.kinds = list(value),
            "--sizes" => options.sizes = list(value),
            "--adversarial" => options.adversarial = list(value),
            _ => fail(&format!("unknown option {flag}")),
        }
    }
    if options.patterns.as_os_str().is_empty() || options.out.as_os_str().is_empty() {
        fail("--patterns and --out are required");
    }
    options
}

fn read_patterns(file: &PathBuf) -> Vec<Pattern> {
    let text =
        fs::read_to_string(file).unwrap_or_else(|e| fail(&format!("{}: {e}", file.display())));
    text.lines()
        .filter(|line| !line.is_empty())
        .map(|line| {
            let fields: Vec<&str> = line.splitn(3, '\t').collect();
            if fields.len() != 3 {
                fail(&format!(
                    "a patterns line is not name, kind and pattern: {line}"
                ));
            }
            let regex =
                Regex::new(fields[2]).unwrap_or_else(|e| fail(&format!("{}: {e}", fields[2])));
            Pattern {
                name: fields[0].into(),
                kind: fields[1].into(),
                regex,
            }
        })
        .collect()
}

fn corpus_dir() -> PathBuf {
    match env::var("TEXTVEIL_BENCH_CORPUS") {
        Ok(dir) if !dir.is_empty() => dir.into(),
        _ => PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("../../../build/bench/corpus"),
    }
}

// Up to `limit` bytes of "<name>.txt", cut back to a character boundary;
// None when the file is missing.
fn read_corpus(name: &str, limit: Option<usize>) -> Option<String> {
    let mut file = fs::File::open(corpus_dir().join(format!("{name}.txt"))).ok()?;
    let mut bytes = Vec::new();
    match limit {
        Some(n) => file.take(n as u64).read_to_end(&mut bytes),
        None => file.read_to_end(&mut bytes),
    }
    .unwrap_or_else(|e| fail(&format!("{name}: {e}")));
    match String::from_utf8(bytes) {
        Ok(text) => Some(text),
        // A limit may cut a character; that is the only fault taken.
        Err(e) if limit.is_some() && e.utf8_error().error_len().is_none() => {
            let valid = e.utf8_error().valid_up_to();
            let mut bytes = e.into_bytes();
            bytes.truncate(valid);
            Some(String::from_utf8(bytes).expect("cut at the last whole character"))
        }
        Err(_) => fail(&format!("{name} is not UTF-8")),
    }
}

fn thread_cpu_seconds() -> f64 {
    let mut now = libc::timespec {
        tv_sec: 0,
        tv_nsec: 0,
    };
    // SAFETY: clock_gettime writes the timespec it is given and nothing else.
    if unsafe { libc::clock_gettime(libc::CLOCK_THREAD_CPUTIME_ID, &mut now) } != 0 {
        fail("clock_gettime(CLOCK_THREAD_CPUTIME_ID) failed");
    }
    now.tv_sec as f64 + now.tv_nsec as f64 * 1e-9
}

// Every match of each pattern, resuming at the previous match's end; the
// spans are kept, as the C++ peers keep theirs.
fn scan(patterns: &[&Pattern], text: &str) -> Vec<usize> {
    patterns
        .iter()
        .map(|p| {
            let spans: Vec<(usize, usize)> = p
                .regex
                .find_iter(text)
                .map(|m| (m.start(), m.end()))
                .collect();
            spans.len()
        })
        .collect()
}

// One warm-up pass, then passes until `min_seconds` of CPU time. Each
// pass's counts are compared with the first's, which also keeps the
// optimizer from dropping the passes.
fn measure(name: String, patterns: &[&Pattern], text: &str, min_seconds: f64) -> Measured {
    let counts = scan(patterns, text);
    let cpu_start = thread_cpu_seconds();
    let real_start = std::time::Instant::now();
    let mut iterations = 0u64;
    loop {
        if scan(patterns, text) != counts {
            fail(&format!(
                "{name}: a pass found other matches than the first"
            ));
        }
        iterations += 1;
        if thread_cpu_seconds() - cpu_start >= min_seconds {
            break;
        }
    }
    let measured = Measured {
        name,
        iterations,
        cpu_seconds: (thread_cpu_seconds() - cpu_start) / iterations as f64,
        real_seconds: real_start.elapsed().as_secs_f64() / iterations as f64,
        bytes: text.len(),
        counts: patterns
            .iter()
            .zip(counts)
            .map(|(p, n)| (p.kind.clone(), n))
            .collect(),
    };
    println!(
        "{:<48} {:>10.3} ms {:>9.1} MB/s  iterations={}",
        measured.name,
        measured.cpu_seconds * 1e3,
        measured.bytes as f64 / measured.cpu_seconds / 1e6,
        measured.iterations
    );
    measured
}

fn size_label(bytes: usize) -> String {
    if bytes >= 1 << 20 && bytes % (1 << 20) == 0 {
        format!("{}m", bytes >> 20)
    } else {
        format!("{}k", bytes >> 10)
    }
}

// The version of the regex crate this build locked, read from the lock
// file cargo wrote before compiling.
fn regex_version() -> &'static str {
    let lock = include_str!("../Cargo.lock");
    let mut lines = lock.lines();
    while let Some(line) = lines.next() {
        if line == "name = \"regex\"" {
            if let Some(v) = lines.next().and_then(|l| l.strip_prefix("version = \"")) {
                return v.trim_end_matches('"');
            }
        }
    }
    "unknown"
}

fn to_json(results: &[Measured]) -> String {
    let mut out = String::new();
    out.push_str(&format!(
        "{{\n  \"context\": {{ \"rust_regex\": \"{}\" }},\n  \"benchmarks\": [\n",
        regex_version()
    ));
    for (i, r) in results.iter().enumerate() {
        let counters: String = r
            .counts
            .iter()
            .map(|(kind, n)| format!(", \"{kind}\": {n}"))
            .collect();
        out.push_str(&format!(
            "    {{ \"name\": \"{}\", \"run_type\": \"iteration\", \"iterations\": {}, \"real_time\": {}, \"cpu_time\": {}, \"time_unit\": \"ms\", \"bytes_per_second\": {}{} }}{}\n",
            r.name,
            r.iterations,
            r.real_seconds * 1e3,
            r.cpu_seconds * 1e3,
            r.bytes as f64 / r.cpu_seconds,
            counters,
            if i + 1 < results.len() { "," } else { "" }
        ));
    }
    out.push_str("  ]\n}\n");
    out
}

fn main() {
    let options = read_options();
    let patterns = read_patterns(&options.patterns);
    let all: Vec<&Pattern> = patterns.iter().collect();
    let mut results = Vec::new();

    // Each pattern alone at 1 MiB, for the match counts against ours.
    for kind in &options.kinds {
        let text = match read_corpus(&format!("{kind}-1m"), None) {
            Some(text) => text,
            None => continue,
        };
        for p in &patterns {
            results.push(measure(
                format!("rust-regex/{}/{kind}/1m", p.name),
                &[p],
                &text,
                options.min_seconds,
            ));
        }
    }
    for kind in &options.kinds {
        for size in &options.sizes {
            let text = match read_corpus(&format!("{kind}-{size}"), None) {
                Some(text) => text,
                None => continue,
            };
            results.push(measure(
                format!("rust-regex/all/{kind}/{size}"),
                &all,
                &text,
                options.min_seconds,
            ));
        }
    }
    // Prefixes of the largest adversarial file present, 16 to 256 KiB.
    const LARGEST: usize = 256 << 10;
    for input in &options.adversarial {
        let stem = format!("adv-{input}");
        let whole = match options
            .sizes
            .iter()
            .rev()
            .find_map(|s| read_corpus(&format!("{stem}-{s}"), Some(LARGEST)))
        {
            Some(text) => text,
            None => continue,
        };
        let mut bytes = 16 << 10;
        while bytes <= LARGEST && bytes <= whole.len() {
            let mut end = bytes;
            while !whole.is_char_boundary(end) {
                end -= 1;
            }
            let name = format!("rust-regex/all/{stem}/{}", size_label(bytes));
            results.push(measure(name, &all, &whole[..end], options.min_seconds));
            bytes *= 2;
        }
    }
    fs::write(&options.out, to_json(&results))
        .unwrap_or_else(|e| fail(&format!("{}: {e}", options.out.display())));
}
