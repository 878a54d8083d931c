// The tests' stand-in for an author's Java implementation behind
// examples/pipe/PipeAdapter.java: each block goes to the tests' Python
// Rijndael (peers/block_server.py), one child process for the adapter's whole
// life, started with $RIJNDAEL_TEST_PYTHON $RIJNDAEL_TEST_PEERS/block_server.py.
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.util.HexFormat;

final class MyRijndael {
    private static PrintStream requests;
    private static BufferedReader answers;
    private final String key;
    private final int blockBits;

    MyRijndael(byte[] key, int blockBits) {
        this.key = HexFormat.of().formatHex(key);
        this.blockBits = blockBits;
    }

    byte[] encrypt(byte[] block) { return ask("enc", block); }
    byte[] decrypt(byte[] block) { return ask("dec", block); }

    private byte[] ask(String verb, byte[] block) {
        try {
            if (requests == null) {
                Process server = new ProcessBuilder(System.getenv("RIJNDAEL_TEST_PYTHON"),
                        System.getenv("RIJNDAEL_TEST_PEERS") + "/block_server.py")
                        .redirectError(ProcessBuilder.Redirect.INHERIT).start();
                requests = new PrintStream(server.getOutputStream(), false, StandardCharsets.US_ASCII);
                answers = new BufferedReader(new InputStreamReader(server.getInputStream(), StandardCharsets.US_ASCII));
            }
            requests.print(verb + " " + blockBits + " " + key + " " + HexFormat.of().formatHex(block) + "\n");
            requests.flush();
            return HexFormat.of().parseHex(answers.readLine());
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }
}
