// Reads and writes the saved game with .NET's own BinaryFormatter, for the interop test.
//   mono Parcelhop.exe read SAVE OUT     prints the record's fields to OUT, one "name=value" a line
//   mono Parcelhop.exe write VALUES SAVE  writes the record given as such lines in VALUES
// Built as Parcelhop.exe with version 1.0.0.0, so its types carry the game's library name.
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

public enum PlayerHats { none = 0, top = 1, coonskin = 2, headphonesRedBlack = 3, weldersMask = 4,
                         voodooMask = 5, crown01 = 6, headbag = 7 }

[Serializable]
public class GameData {
    public int gameDataRevision;
    public bool soundDisabled;
    public bool vibrationDisabled;
    public bool noShowAds;
    public string startingAppRev;
    public int savedLevelNumber;
    public int levSecProgress;
    public int playerCoins;
    public bool tutorialEventSent;
    public PlayerHats playerHat;
    public List<PlayerHats> earnedPlayerHats;
}

// Maps our types by name from whatever library a stream names.
class AnyLibraryBinder : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        if (typeName == "GameData") return typeof(GameData);
        if (typeName == "PlayerHats") return typeof(PlayerHats);
        if (typeName.StartsWith("System.Collections.Generic.List`1[[PlayerHats,"))
            return typeof(List<PlayerHats>);
        return null;
    }
}

static class SaveInterop {
    const string Null = "(null)";

    static int Main(string[] args) {
        try {
            if (args.Length == 3 && args[0] == "read") return Read(args[1], args[2]);
            if (args.Length == 3 && args[0] == "write") return Write(args[1], args[2]);
            Console.Error.WriteLine("usage: read SAVE OUT | write VALUES SAVE");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e);
            return 1;
        }
    }

    static int Read(string savePath, string outPath) {
        var formatter = new BinaryFormatter { Binder = new AnyLibraryBinder() };
        object root;
        using (var stream = File.OpenRead(savePath)) {
            root = formatter.Deserialize(stream);
            if (stream.Position != stream.Length) throw new Exception("bytes left after the record");
        }
        var d = (GameData)root;
        var lines = new List<string> {
            "gameDataRevision=" + d.gameDataRevision,
            "soundDisabled=" + d.soundDisabled,
            "vibrationDisabled=" + d.vibrationDisabled,
            "noShowAds=" + d.noShowAds,
            "startingAppRev=" + (d.startingAppRev ?? Null),
            "savedLevelNumber=" + d.savedLevelNumber,
            "levSecProgress=" + d.levSecProgress,
            "playerCoins=" + d.playerCoins,
            "tutorialEventSent=" + d.tutorialEventSent,
            "playerHat=" + (int)d.playerHat,
            "earnedPlayerHats=" + Hats(d.earnedPlayerHats),
        };
        if (d.earnedPlayerHats != null) {
            lines.Add("listCapacity=" + d.earnedPlayerHats.Capacity);
            d.earnedPlayerHats.Add(PlayerHats.top);  // the list must work after the round trip
        }
        File.WriteAllLines(outPath, lines, new UTF8Encoding(false));
        return 0;
    }

    static string Hats(List<PlayerHats> hats) {
        if (hats == null) return Null;
        var parts = new List<string>();
        foreach (var h in hats) parts.Add(((int)h).ToString());
        return string.Join(",", parts);
    }

    static int Write(string valuesPath, string savePath) {
        var v = new Dictionary<string, string>();
        foreach (var line in File.ReadAllLines(valuesPath, Encoding.UTF8)) {
            int eq = line.IndexOf('=');
            v[line.Substring(0, eq)] = line.Substring(eq + 1);
        }
        var d = new GameData {
            gameDataRevision = int.Parse(v["gameDataRevision"]),
            soundDisabled = bool.Parse(v["soundDisabled"]),
            vibrationDisabled = bool.Parse(v["vibrationDisabled"]),
            noShowAds = bool.Parse(v["noShowAds"]),
            startingAppRev = v["startingAppRev"] == Null ? null : v["startingAppRev"],
            savedLevelNumber = int.Parse(v["savedLevelNumber"]),
            levSecProgress = int.Parse(v["levSecProgress"]),
            playerCoins = int.Parse(v["playerCoins"]),
            tutorialEventSent = bool.Parse(v["tutorialEventSent"]),
            playerHat = (PlayerHats)int.Parse(v["playerHat"]),
        };
        if (v["earnedPlayerHats"] != Null) {
            d.earnedPlayerHats = new List<PlayerHats>();
            foreach (var h in v["earnedPlayerHats"].Split(new[] {','}, StringSplitOptions.RemoveEmptyEntries))
                d.earnedPlayerHats.Add((PlayerHats)int.Parse(h));
        }
        using (var stream = File.Create(savePath)) new BinaryFormatter().Serialize(stream, d);
        return 0;
    }
}
