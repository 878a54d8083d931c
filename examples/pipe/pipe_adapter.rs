// A pipe adapter for rijndael-vectors (the pipe protocol, version 1: see
// pipe-protocol.md, installed beside this file), standard library only.
// Copy this file beside your implementation, change the marked part, build
// and test it with
//
//   rustc -O --edition 2021 pipe_adapter.rs
//   rijndael-vectors test --exec ./pipe_adapter --level quick
//
// It answers the handshake, sets keys, encrypts and decrypts blocks in ECB,
// and runs the operations of a Monte Carlo record here, so that a record of
// 10,000 operations is one round trip. rijndael-vectors chains CBC itself
// over ECB requests: what is tested is your block functions.
use std::io::{self, BufRead, Write};

// ---- Your implementation: the only part to change -------------------------
// The key/block pairs it supports (KEYBITS/BLOCKBITS), its name in the
// results, and a type Rijndael in my_rijndael.rs beside this file:
//   Rijndael::new(key: &[u8], block_bits: usize) -> Rijndael
//     (key of 16, 24 or 32 bytes, block_bits 128, 192 or 256)
//   fn encrypt(&self, block: &[u8]) -> Vec<u8>, fn decrypt likewise
//     (one block of block_bits / 8 bytes in and out)
const PAIRS: &str = "128/128,192/128,256/128";
const NAME: &str = "my Rijndael";
mod my_rijndael;
use my_rijndael::Rijndael;
// ----------------------------------------------------------------------------

fn hex(bytes: &[u8]) -> String {
    bytes.iter().map(|b| format!("{:02x}", b)).collect()
}

fn bytes(text: &str) -> Vec<u8> {
    (0..text.len()).step_by(2).map(|k| u8::from_str_radix(&text[k..k + 2], 16).unwrap()).collect()
}

fn xor(a: &[u8], b: &[u8]) -> Vec<u8> {
    a.iter().zip(b).map(|(x, y)| x ^ y).collect()
}

// The operations of one Monte Carlo record (MODE DIRECTION N IV DATA); its
// last two outputs.
fn monte_carlo(cipher: &Rijndael, f: &[&str]) -> String {
    let (cbc, enc, steps) = (f[0] == "cbc", f[1] == "enc", f[2].parse::<u32>().unwrap());
    let (mut iv, mut data) = (if cbc { bytes(f[3]) } else { Vec::new() }, bytes(f[4]));
    let (mut last, mut previous) = (Vec::new(), Vec::new());
    for _ in 0..steps {
        let output = if !cbc {
            data = if enc { cipher.encrypt(&data) } else { cipher.decrypt(&data) };
            data.clone()
        } else if enc {
            let output = cipher.encrypt(&xor(&data, &iv));
            data = std::mem::replace(&mut iv, output.clone());
            output
        } else {
            let output = xor(&cipher.decrypt(&data), &iv);
            iv = std::mem::replace(&mut data, output.clone());
            output
        };
        previous = std::mem::replace(&mut last, output);
    }
    format!("{} {}", hex(&last), hex(&previous))
}

// One request a line ("NUMBER VERB FIELDS..."), one answer each, flushed at once.
fn main() {
    let (mut cipher, mut size) = (None, 16);
    let mut out = io::stdout().lock();
    for line in io::stdin().lock().lines() {
        let line = line.unwrap();
        let words: Vec<&str> = line.split_whitespace().collect();
        let (verb, f) = (words[1], &words[2..]);
        let reply = match (verb, &cipher) {
            ("hello", _) => format!("ok 1 {} monte-carlo {}", PAIRS, NAME),
            ("key", _) => {
                size = f[1].parse::<usize>().unwrap() / 8;
                cipher = Some(Rijndael::new(&bytes(f[2]), size * 8));
                "ok".to_string()
            }
            ("ecb-enc" | "ecb-dec", Some(c)) => {
                let blocks = bytes(f[0]);
                let step = |b: &[u8]| if verb == "ecb-enc" { c.encrypt(b) } else { c.decrypt(b) };
                format!("ok {}", hex(&blocks.chunks(size).flat_map(step).collect::<Vec<u8>>()))
            }
            ("monte-carlo", Some(c)) => format!("ok {}", monte_carlo(c, f)),
            _ => format!("error unknown request {}", verb),
        };
        writeln!(out, "{} {}", words[0], reply).unwrap();
        out.flush().unwrap();
    }
}
