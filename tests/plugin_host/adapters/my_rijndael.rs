// The tests' stand-in for an author's Rust implementation behind
// examples/pipe/pipe_adapter.rs: each block goes to the tests' Python Rijndael
// (peers/block_server.py), one child process for the adapter's whole life,
// started with $RIJNDAEL_TEST_PYTHON $RIJNDAEL_TEST_PEERS/block_server.py.
use std::io::{BufRead, BufReader, Write};
use std::process::{ChildStdin, ChildStdout, Command, Stdio};
use std::sync::Mutex;

static SERVER: Mutex<Option<(ChildStdin, BufReader<ChildStdout>)>> = Mutex::new(None);

pub struct Rijndael {
    key: String,
    block_bits: usize,
}

impl Rijndael {
    pub fn new(key: &[u8], block_bits: usize) -> Rijndael {
        Rijndael { key: key.iter().map(|b| format!("{:02x}", b)).collect(), block_bits }
    }

    pub fn encrypt(&self, block: &[u8]) -> Vec<u8> {
        self.ask("enc", block)
    }

    pub fn decrypt(&self, block: &[u8]) -> Vec<u8> {
        self.ask("dec", block)
    }

    fn ask(&self, verb: &str, block: &[u8]) -> Vec<u8> {
        let mut server = SERVER.lock().unwrap();
        let (input, output) = server.get_or_insert_with(|| {
            let peers = std::env::var("RIJNDAEL_TEST_PEERS").unwrap();
            let mut child = Command::new(std::env::var("RIJNDAEL_TEST_PYTHON").unwrap())
                .arg(format!("{}/block_server.py", peers))
                .stdin(Stdio::piped())
                .stdout(Stdio::piped())
                .spawn()
                .unwrap();
            (child.stdin.take().unwrap(), BufReader::new(child.stdout.take().unwrap()))
        });
        let hex: String = block.iter().map(|b| format!("{:02x}", b)).collect();
        writeln!(input, "{} {} {} {}", verb, self.block_bits, self.key, hex).unwrap();
        input.flush().unwrap();
        let mut line = String::new();
        output.read_line(&mut line).unwrap();
        let line = line.trim_end();
        (0..line.len()).step_by(2).map(|k| u8::from_str_radix(&line[k..k + 2], 16).unwrap()).collect()
    }
}
