// The reference peer for the local file store: the same record classes as the game, serialised
// with the standard BinaryFormatter. Compiled as "Assembly-CSharp" so the library record matches.
//
//   write-user FILE LEVEL TIMESTAMP|<null> LASTTICKS LASTKIND GAPDAYS POPTICKS POPKIND SHOW FINISH
//   write-setting FILE SOUND MUSIC VIBRATION LANGUAGE CHEAT      (booleans as 0/1, language by name)
//   write-text FILE HEX                                          (the text's UTF-8 bytes in hex)
//   read FILE                                                    (prints one canonical line)
//   bench DIR ITERATIONS                                         (prints name=microseconds lines)
using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public enum LanguageType { English = 0, Japanese = 1, French = 2, German = 3, Korean = 4, Italian = 5, Portuguese = 6, Russian = 7, Spanish = 8 }

[Serializable]
public class UserData {
    public int Level;
    public string UserCreatedTimestamp;
    public DateTime LastGameTime;
    public int GapDays;
    public DateTime LastPopRateGameTime;
    public bool HasShowRate;
    public bool HasFinishRate;
}

[Serializable]
public class LocalSetting {
    public bool Sound;
    public bool Music;
    public bool Vibration;
    public LanguageType Language;
    public bool CheatMode;
}

public static class StoragePeer {
    static void Write(string file, object value) {
        using (var stream = File.Create(file)) new BinaryFormatter().Serialize(stream, value);
    }

    // Like Write, and waits until the bytes are on the disk (what the game's own save does).
    static void WriteSynced(string file, object value) {
        using (var stream = File.Create(file)) {
            new BinaryFormatter().Serialize(stream, value);
            stream.Flush(true);
        }
    }

    static object Read(string file) {
        using (var stream = File.OpenRead(file)) return new BinaryFormatter().Deserialize(stream);
    }

    static string Hex(byte[] bytes) {
        var sb = new StringBuilder();
        foreach (var b in bytes) sb.Append(b.ToString("x2"));
        return sb.ToString();
    }

    static byte[] FromHex(string hex) {
        var bytes = new byte[hex.Length / 2];
        for (int i = 0; i < bytes.Length; i++) bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
        return bytes;
    }

    static string B(bool v) { return v ? "1" : "0"; }

    static DateTime Date(string ticks, string kind) {
        return new DateTime(long.Parse(ticks), (DateTimeKind)int.Parse(kind));
    }

    static string Describe(object value) {
        var u = value as UserData;
        if (u != null) {
            return string.Join("|", "UserData", u.Level.ToString(), u.UserCreatedTimestamp ?? "<null>",
                u.LastGameTime.Ticks.ToString(), ((int)u.LastGameTime.Kind).ToString(), u.GapDays.ToString(),
                u.LastPopRateGameTime.Ticks.ToString(), ((int)u.LastPopRateGameTime.Kind).ToString(),
                B(u.HasShowRate), B(u.HasFinishRate));
        }
        var s = value as LocalSetting;
        if (s != null) {
            return string.Join("|", "LocalSetting", B(s.Sound), B(s.Music), B(s.Vibration), s.Language.ToString(),
                B(s.CheatMode));
        }
        var t = value as string;
        if (t != null) return "String|" + Hex(new UTF8Encoding(false).GetBytes(t));
        return "Other|" + value.GetType().FullName;
    }

    static void Bench(string dir, int iterations) {
        var user = new UserData { Level = 42, UserCreatedTimestamp = "20240305T140709",
            LastGameTime = new DateTime(2024, 3, 5, 0, 0, 0, DateTimeKind.Utc), GapDays = 7,
            LastPopRateGameTime = DateTime.UtcNow, HasShowRate = true };
        var setting = new LocalSetting { Sound = true, Music = true, Vibration = true, Language = LanguageType.German };
        var text = new string('a', 100 * 1024);
        Measure("save_user", iterations, () => Write(Path.Combine(dir, "UserData_RELEASE.data"), user));
        Measure("load_user", iterations, () => Read(Path.Combine(dir, "UserData_RELEASE.data")));
        Measure("save_setting", iterations, () => Write(Path.Combine(dir, "LocalSetting_RELEASE.data"), setting));
        Measure("load_setting", iterations, () => Read(Path.Combine(dir, "LocalSetting_RELEASE.data")));
        Measure("save_text100k", iterations, () => Write(Path.Combine(dir, "text_RELEASE.data"), text));
        Measure("load_text100k", iterations, () => Read(Path.Combine(dir, "text_RELEASE.data")));
        // In memory: the bytes of a save decoded again, without the file system.
        var userBytes = new MemoryStream();
        new BinaryFormatter().Serialize(userBytes, user);
        var userArray = userBytes.ToArray();
        Measure("decode_user", iterations, () => new BinaryFormatter().Deserialize(new MemoryStream(userArray)));
        var settingBytes = new MemoryStream();
        new BinaryFormatter().Serialize(settingBytes, setting);
        var settingArray = settingBytes.ToArray();
        Measure("decode_setting", iterations, () => new BinaryFormatter().Deserialize(new MemoryStream(settingArray)));
        Measure("save_user_synced", iterations, () => WriteSynced(Path.Combine(dir, "UserData_RELEASE.data"), user));
        Measure("save_setting_synced", iterations, () => WriteSynced(Path.Combine(dir, "LocalSetting_RELEASE.data"), setting));
        Measure("save_text100k_synced", iterations, () => WriteSynced(Path.Combine(dir, "text_RELEASE.data"), text));
    }

    static void Measure(string name, int iterations, Action action) {
        for (int i = 0; i < Math.Max(1, iterations / 10); i++) action();  // warm up the JIT
        var watch = Stopwatch.StartNew();
        for (int i = 0; i < iterations; i++) action();
        watch.Stop();
        Console.WriteLine(name + "=" + (watch.Elapsed.TotalMilliseconds * 1000.0 / iterations).ToString("R"));
    }

    public static int Main(string[] args) {
        switch (args[0]) {
            case "write-user":
                Write(args[1], new UserData { Level = int.Parse(args[2]),
                    UserCreatedTimestamp = args[3] == "<null>" ? null : args[3],
                    LastGameTime = Date(args[4], args[5]), GapDays = int.Parse(args[6]),
                    LastPopRateGameTime = Date(args[7], args[8]), HasShowRate = args[9] == "1",
                    HasFinishRate = args[10] == "1" });
                return 0;
            case "write-setting":
                Write(args[1], new LocalSetting { Sound = args[2] == "1", Music = args[3] == "1",
                    Vibration = args[4] == "1", Language = (LanguageType)Enum.Parse(typeof(LanguageType), args[5]),
                    CheatMode = args[6] == "1" });
                return 0;
            case "write-text":
                Write(args[1], new UTF8Encoding(false).GetString(FromHex(args[2])));
                return 0;
            case "read":
                Console.WriteLine(Describe(Read(args[1])));
                return 0;
            case "bench":
                Bench(args[1], int.Parse(args[2]));
                return 0;
        }
        Console.Error.WriteLine("unknown command " + args[0]);
        return 2;
    }
}
