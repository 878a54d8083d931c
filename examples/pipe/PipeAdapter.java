// A pipe adapter for rijndael-vectors (the pipe protocol, version 1: see
// pipe-protocol.md, installed beside this file), Java 17. Copy this file
// beside your implementation, change the marked part, build and test it with
//
//   javac -d classes PipeAdapter.java MyRijndael.java
//   rijndael-vectors test --exec java --exec-arg=-cp --exec-arg classes --exec-arg PipeAdapter --level quick
//
// It answers the handshake, sets keys, encrypts and decrypts blocks in ECB,
// and runs the operations of a Monte Carlo record here, so that a record of
// 10,000 operations is one round trip. rijndael-vectors chains CBC itself
// over ECB requests: what is tested is your block functions.
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.HexFormat;

public final class PipeAdapter {
    // ---- Your implementation: the only part to change ----------------------
    // The key/block pairs it supports (KEYBITS/BLOCKBITS), its name in the
    // results, and how a cipher is made: here a class MyRijndael
    // (MyRijndael.java beside this file) with new MyRijndael(byte[] key,
    // int blockBits), key of 16, 24 or 32 bytes, blockBits 128, 192 or 256,
    // and byte[] encrypt(byte[] block), byte[] decrypt(byte[] block), one
    // block of blockBits / 8 bytes in and out.
    static final String PAIRS = "128/128,192/128,256/128";
    static final String NAME = "my Rijndael";
    static MyRijndael cipher;

    static void setKey(byte[] key, int blockBits) { cipher = new MyRijndael(key, blockBits); }
    static byte[] encrypt(byte[] block) { return cipher.encrypt(block); }
    static byte[] decrypt(byte[] block) { return cipher.decrypt(block); }
    // --------------------------------------------------------------------------

    static final HexFormat HEX = HexFormat.of();
    static int size = 16;

    static byte[] step(boolean enc, byte[] block) { return enc ? encrypt(block) : decrypt(block); }

    static byte[] xor(byte[] a, byte[] b) {
        byte[] out = new byte[a.length];
        for (int k = 0; k < a.length; k++) out[k] = (byte) (a[k] ^ b[k]);
        return out;
    }

    // The operations of one Monte Carlo record (MODE DIRECTION N IV DATA);
    // its last two outputs.
    static String monteCarlo(String[] f) {
        boolean cbc = f[2].equals("cbc"), enc = f[3].equals("enc");
        byte[] iv = cbc ? HEX.parseHex(f[5]) : null, data = HEX.parseHex(f[6]), last = null, previous = null;
        for (int n = Integer.parseInt(f[4]); n > 0; n--) {
            byte[] output;
            if (!cbc) {
                output = data = step(enc, data);
            } else if (enc) {
                output = step(true, xor(data, iv));
                data = iv;
                iv = output;
            } else {
                output = xor(step(false, data), iv);
                iv = data;
                data = output;
            }
            previous = last;
            last = output;
        }
        return HEX.formatHex(last) + " " + HEX.formatHex(previous);
    }

    static String answer(String[] f) {
        switch (f[1]) {
            case "hello":
                return "ok 1 " + PAIRS + " monte-carlo " + NAME;
            case "key":
                size = Integer.parseInt(f[3]) / 8;
                setKey(HEX.parseHex(f[4]), size * 8);
                return "ok";
            case "ecb-enc":
            case "ecb-dec": {
                byte[] data = HEX.parseHex(f[2]), out = new byte[data.length];
                for (int k = 0; k < data.length; k += size) {
                    byte[] block = java.util.Arrays.copyOfRange(data, k, k + size);
                    System.arraycopy(step(f[1].equals("ecb-enc"), block), 0, out, k, size);
                }
                return "ok " + HEX.formatHex(out);
            }
            case "monte-carlo":
                return "ok " + monteCarlo(f);
            default:
                return "error unknown request " + f[1];
        }
    }

    // One request a line ("NUMBER VERB FIELDS..."), one answer each, flushed at once.
    public static void main(String[] args) throws java.io.IOException {
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.US_ASCII));
        PrintStream out = new PrintStream(System.out, false, StandardCharsets.US_ASCII);
        for (String line; (line = in.readLine()) != null;) {
            String[] fields = line.trim().split(" ");
            out.print(fields[0] + " " + answer(fields) + "\n");
            out.flush();
        }
    }
}
