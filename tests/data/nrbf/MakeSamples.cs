// Writes the .NET-made save samples in this folder with .NET's own BinaryFormatter (Mono), and a
// JSON file of the values beside each, so the save tests read a real foreign writer's bytes.
//   mcs -out:nrbfcheck.exe MakeSamples.cs && mono nrbfcheck.exe DIR
// The assembly must be named nrbfcheck: the samples carry that library name, except
// full-parcelhop.save, which names the game's library through a binder.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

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

// Names every type of ours as if it lived in the game's library.
class ParcelhopBinder : SerializationBinder {
    const string Library = "Parcelhop, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    public override void BindToName(Type type, out string assemblyName, out string typeName) {
        if (type == typeof(GameData) || type == typeof(PlayerHats)) {
            assemblyName = Library;
            typeName = type.FullName;
        } else if (type == typeof(List<PlayerHats>)) {
            assemblyName = type.Assembly.FullName;
            typeName = "System.Collections.Generic.List`1[[PlayerHats, " + Library + "]]";
        } else {
            assemblyName = null;
            typeName = null;
        }
    }
    public override Type BindToType(string assemblyName, string typeName) { return null; }
}

static class MakeSamples {
    static int Main(string[] args) {
        if (args.Length != 1) {
            Console.Error.WriteLine("usage: mono nrbfcheck.exe OUTPUT_DIR");
            return 2;
        }
        var full = new GameData {
            soundDisabled = true, noShowAds = true, startingAppRev = "1.2.3",
            savedLevelNumber = 7, levSecProgress = 72, playerCoins = 1234,
            tutorialEventSent = true, playerHat = PlayerHats.crown01,
            earnedPlayerHats = new List<PlayerHats>(),
        };
        full.earnedPlayerHats.Add(PlayerHats.headphonesRedBlack);
        full.earnedPlayerHats.Add(PlayerHats.top);
        full.earnedPlayerHats.Add(PlayerHats.crown01);
        var fresh = new GameData {
            startingAppRev = "1.0", savedLevelNumber = 1, earnedPlayerHats = new List<PlayerHats>(),
        };
        var nulls = new GameData { savedLevelNumber = 1 };

        Write(args[0], "full", full, null);
        Write(args[0], "default", fresh, null);
        Write(args[0], "nulls", nulls, null);
        Write(args[0], "full-parcelhop", full, new ParcelhopBinder());
        return 0;
    }

    static void Write(string dir, string name, GameData d, SerializationBinder binder) {
        var formatter = new BinaryFormatter();
        if (binder != null) formatter.Binder = binder;
        using (var stream = File.Create(Path.Combine(dir, name + ".save")))
            formatter.Serialize(stream, d);
        File.WriteAllText(Path.Combine(dir, name + ".json"), Json(d) + "\n", new UTF8Encoding(false));
    }

    static string Bool(bool b) { return b ? "true" : "false"; }

    static string Json(GameData d) {
        string hats = "null";
        if (d.earnedPlayerHats != null) {
            var parts = new List<string>();
            foreach (var h in d.earnedPlayerHats) parts.Add(((int)h).ToString());
            hats = "[" + string.Join(",", parts) + "]";
        }
        return "{\"gameDataRevision\":" + d.gameDataRevision +
               ",\"soundDisabled\":" + Bool(d.soundDisabled) +
               ",\"vibrationDisabled\":" + Bool(d.vibrationDisabled) +
               ",\"noShowAds\":" + Bool(d.noShowAds) +
               ",\"startingAppRev\":" + (d.startingAppRev == null ? "null" : "\"" + d.startingAppRev + "\"") +
               ",\"savedLevelNumber\":" + d.savedLevelNumber +
               ",\"levSecProgress\":" + d.levSecProgress +
               ",\"playerCoins\":" + d.playerCoins +
               ",\"tutorialEventSent\":" + Bool(d.tutorialEventSent) +
               ",\"playerHat\":" + (int)d.playerHat +
               ",\"earnedPlayerHats\":" + hats + "}";
    }
}
