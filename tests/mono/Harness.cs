// The Mono side of the save-stream cross-tests and benchmark. It knows the
// record classes only through reflection over the generated mirror, so the
// same program serves every schema.
//
//   harness.exe ASSEMBLY dump IN.bin OUT.txt
//       reads a stream with BinaryFormatter and writes its canonical dump
//   harness.exe ASSEMBLY fill ROOTCLASS SEED OUT.bin OUT.txt
//       fills a record graph, writes it with BinaryFormatter and its dump
//   harness.exe ASSEMBLY bench IN.bin ROUNDS
//       times writing and reading the graph a stream holds
//
// The dump format is the one platform/savefile/RecordDump.h describes.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Numerics;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class Harness {
  static int Main(string[] args) {
    try {
      string asm = args[0];
      switch (args[1]) {
        case "dump": {
          object root = Read(File.ReadAllBytes(args[2]));
          File.WriteAllText(args[3], Dumper.Dump(root), new UTF8Encoding(false));
          return 0;
        }
        case "fill": {
          Type t = Type.GetType(args[2] + ", " + asm, true);
          object root = new Filler(int.Parse(args[3])).Make(t);
          File.WriteAllBytes(args[4], Write(root));
          File.WriteAllText(args[5], Dumper.Dump(root), new UTF8Encoding(false));
          return 0;
        }
        case "bench": {
          byte[] bytes = File.ReadAllBytes(args[2]);
          int rounds = int.Parse(args[3]);
          object root = Read(bytes);
          byte[] again = Write(root);
          Read(again);
          var sw = Stopwatch.StartNew();
          for (int i = 0; i < rounds; i++) Write(root);
          double writeUs = sw.Elapsed.TotalMilliseconds * 1000 / rounds;
          sw.Restart();
          for (int i = 0; i < rounds; i++) Read(again);
          double readUs = sw.Elapsed.TotalMilliseconds * 1000 / rounds;
          Console.WriteLine(string.Format(CultureInfo.InvariantCulture,
              "mono: {0} bytes, write {1:F1} us, read {2:F1} us", again.Length, writeUs, readUs));
          return 0;
        }
      }
      Console.Error.WriteLine("unknown command " + args[1]);
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine(e);
      return 1;
    }
  }

  static object Read(byte[] b) {
    using (var ms = new MemoryStream(b)) return new BinaryFormatter().Deserialize(ms);
  }

  static byte[] Write(object root) {
    using (var ms = new MemoryStream()) {
      new BinaryFormatter().Serialize(ms, root);
      return ms.ToArray();
    }
  }

  // Public instance fields in declaration order, which is the stored order.
  public static FieldInfo[] Fields(Type t) {
    return t.GetFields(BindingFlags.Public | BindingFlags.Instance).OrderBy(f => f.MetadataToken).ToArray();
  }

  public static FieldInfo DateData() {
    return typeof(DateTime).GetField("_dateData", BindingFlags.NonPublic | BindingFlags.Instance) ??
           typeof(DateTime).GetField("dateData", BindingFlags.NonPublic | BindingFlags.Instance);
  }

  public static bool IsList(Type t) {
    return t.IsGenericType && t.GetGenericTypeDefinition() == typeof(List<>);
  }
}

sealed class ByIdentity : IEqualityComparer<object> {
  public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
  public int GetHashCode(object o) { return RuntimeHelpers.GetHashCode(o); }
}

static class Dumper {
  public static string Dump(object root) {
    var d = new State();
    d.labels[root] = ++d.next;
    d.sb.Append("#1 ").Append(root.GetType().Name).Append('\n');
    Members(d, root, "");
    return d.sb.ToString();
  }

  class State {
    public StringBuilder sb = new StringBuilder();
    public Dictionary<object, int> labels = new Dictionary<object, int>(new ByIdentity());
    public int next;
  }

  static void Line(State d, string path, string value) { d.sb.Append(path).Append(" = ").Append(value).Append('\n'); }

  static int First(State d, string path, object o) {
    int n;
    if (d.labels.TryGetValue(o, out n)) {
      Line(d, path, "ref #" + n);
      return 0;
    }
    d.labels[o] = ++d.next;
    return d.next;
  }

  static void Members(State d, object o, string prefix) {
    foreach (FieldInfo f in Harness.Fields(o.GetType()))
      Value(d, f.FieldType, f.GetValue(o), prefix.Length == 0 ? f.Name : prefix + "." + f.Name);
  }

  static string ElemName(Type t) {
    if (t == typeof(bool)) return "bool";
    if (t == typeof(int)) return "int";
    if (t == typeof(float)) return "float";
    if (t == typeof(double)) return "double";
    if (t == typeof(string)) return "string";
    return t.Name;
  }

  static void Value(State d, Type t, object v, string path) {
    if (t == typeof(bool)) { Line(d, path, (bool)v ? "bool true" : "bool false"); return; }
    if (t == typeof(int)) { Line(d, path, "int " + ((int)v).ToString(CultureInfo.InvariantCulture)); return; }
    if (t == typeof(float)) { Line(d, path, Float((float)v)); return; }
    if (t == typeof(double)) { Line(d, path, Double((double)v)); return; }
    if (t == typeof(string)) { Line(d, path, Text((string)v)); return; }
    if (t == typeof(DateTime)) {
      ulong raw = (ulong)Harness.DateData().GetValue(v);
      string[] kinds = { "Unspecified", "Utc", "Local", "LocalAmbiguousDst" };
      Line(d, path, "DateTime ticks=" + (raw & 0x3FFFFFFFFFFFFFFFUL).ToString(CultureInfo.InvariantCulture) +
                        " kind=" + kinds[raw >> 62]);
      return;
    }
    if (t.IsEnum) {
      int i = (int)v;
      string s = t.Name + " " + i.ToString(CultureInfo.InvariantCulture);
      if (Enum.IsDefined(t, i)) s += " " + Enum.GetName(t, i);
      Line(d, path, s);
      return;
    }
    if (v == null) { Line(d, path, "null"); return; }
    int n = First(d, path, v);
    if (n == 0) return;
    if (t.IsArray) {
      var a = (Array)v;
      Type e = t.GetElementType();
      Line(d, path, ElemName(e) + "[" + a.Length + "] #" + n);
      for (int i = 0; i < a.Length; i++) Value(d, e, a.GetValue(i), path + "[" + i + "]");
      return;
    }
    if (Harness.IsList(t)) {
      var l = (IList)v;
      Type e = t.GetGenericArguments()[0];
      int cap = (int)t.GetProperty("Capacity").GetValue(v, null);
      Line(d, path, "List<" + e.Name + "> count=" + l.Count + " capacity=" + cap + " #" + n);
      for (int i = 0; i < l.Count; i++) Value(d, e, l[i], path + "[" + i + "]");
      return;
    }
    Line(d, path, t.Name + " #" + n);
    Members(d, v, path);
  }

  static string Hex16(int u) { return "\\u" + u.ToString("X4"); }

  public static string Text(string s) {
    if (s == null) return "null";
    var sb = new StringBuilder("string \"");
    foreach (char c in s) {
      switch (c) {
        case '"': sb.Append("\\\""); break;
        case '\\': sb.Append("\\\\"); break;
        case '\n': sb.Append("\\n"); break;
        case '\r': sb.Append("\\r"); break;
        case '\t': sb.Append("\\t"); break;
        default:
          if (c < 0x20 || c >= 0x7F) sb.Append(Hex16(c));
          else sb.Append(c);
          break;
      }
    }
    return sb.Append('"').ToString();
  }

  public static string Float(float v) {
    int bits = BitConverter.ToInt32(BitConverter.GetBytes(v), 0);
    return "float " + General(v, 9) + " 0x" + bits.ToString("X8");
  }

  public static string Double(double v) {
    return "double " + General(v, 17) + " 0x" + BitConverter.DoubleToInt64Bits(v).ToString("X16");
  }

  // printf's %.<p>g, from the exact binary value (round half to even).
  static string General(double v, int p) {
    if (double.IsNaN(v)) return "NaN";
    if (double.IsPositiveInfinity(v)) return "Infinity";
    if (double.IsNegativeInfinity(v)) return "-Infinity";
    long bits = BitConverter.DoubleToInt64Bits(v);
    string sign = bits < 0 ? "-" : "";
    if (v == 0) return sign + "0";
    int e2 = (int)((bits >> 52) & 0x7FF);
    long man = bits & 0xFFFFFFFFFFFFFL;
    if (e2 == 0) e2 = 1; else man |= 1L << 52;
    e2 -= 1075;
    BigInteger num = man, den = BigInteger.One;
    if (e2 > 0) num <<= e2; else den <<= -e2;
    int k = (int)Math.Floor(Math.Log10(Math.Abs(v)));
    while (CompareToPow10(num, den, k) < 0) k--;
    while (CompareToPow10(num, den, k + 1) >= 0) k++;
    int s = p - 1 - k;
    BigInteger n2 = num, d2 = den;
    if (s >= 0) n2 *= BigInteger.Pow(10, s); else d2 *= BigInteger.Pow(10, -s);
    BigInteger r;
    BigInteger q = BigInteger.DivRem(n2, d2, out r);
    int c = (r * 2).CompareTo(d2);
    if (c > 0 || (c == 0 && !q.IsEven)) q += 1;
    if (q == BigInteger.Pow(10, p)) { q /= 10; k++; }
    string digits = q.ToString(CultureInfo.InvariantCulture);
    if (k < -4 || k >= p) {
      string frac = digits.Substring(1).TrimEnd('0');
      return sign + digits[0] + (frac.Length > 0 ? "." + frac : "") + "E" + (k < 0 ? "-" : "+") +
             Math.Abs(k).ToString("00", CultureInfo.InvariantCulture);
    }
    string ip, fp;
    if (k >= 0) { ip = digits.Substring(0, k + 1); fp = digits.Substring(k + 1); }
    else { ip = "0"; fp = new string('0', -k - 1) + digits; }
    fp = fp.TrimEnd('0');
    return sign + ip + (fp.Length > 0 ? "." + fp : "");
  }

  static int CompareToPow10(BigInteger num, BigInteger den, int k) {
    if (k >= 0) return num.CompareTo(den * BigInteger.Pow(10, k));
    return (num * BigInteger.Pow(10, -k)).CompareTo(den);
  }
}

// Fills a graph with values that tell members apart: shared arrays and
// records, null entries and long null runs, spare list capacity, enum values
// in and out of range, date-times of every kind, odd floats.
sealed class Filler {
  int n;
  bool longRunDone, midRunDone;
  readonly Dictionary<Type, object> last = new Dictionary<Type, object>();
  const int MaxDepth = 6;

  public Filler(int seed) { n = seed * 7919; }

  int Tick() { return ++n; }

  public object Make(Type t) { return Record(t, 0); }

  object Record(Type t, int depth) {
    object o = Activator.CreateInstance(t);
    foreach (FieldInfo f in Harness.Fields(t)) f.SetValue(o, Value(f.FieldType, depth));
    last[t] = o;
    return o;
  }

  bool Hole() { return Tick() % 9 == 0; }
  bool Reuse() { return Tick() % 5 == 0; }

  object Value(Type t, int depth) {
    int k = Tick();
    if (t == typeof(bool)) return k % 2 == 0;
    if (t == typeof(int)) return (int)((uint)k * 2654435761u) >> (k % 13);
    if (t == typeof(float)) {
      switch (k % 23) {
        case 3: return float.NaN;
        case 7: return -0.0f;
        case 11: return float.NegativeInfinity;
        case 13: return BitConverter.ToSingle(BitConverter.GetBytes(k % 50 + 1), 0);
      }
      return k * 0.37f - 50.0f;
    }
    if (t == typeof(double)) {
      switch (k % 29) {
        case 5: return BitConverter.Int64BitsToDouble(0x7FF8000000001234L);
        case 9: return -0.0;
        case 17: return double.PositiveInfinity;
        case 19: return BitConverter.Int64BitsToDouble(k % 50 + 1);
        case 23: return 1e300 * k;
      }
      return k * 1234.5678 - 1e6 / (1.0 + k);
    }
    if (t == typeof(string)) {
      if (k % 7 == 0) return null;
      if (k % 11 == 0) return "";
      string s = "mono " + k;
      if (k % 5 == 0) s += " \"q\"\\\n\t\u0001 \u00C4\u20AC\U0001F600";
      return s;
    }
    if (t == typeof(DateTime)) {
      ulong raw = (ulong)(630000000000000000L + (long)k * 987654321L) | ((ulong)(k % 4) << 62);
      object box = new DateTime();
      Harness.DateData().SetValue(box, raw);
      return box;
    }
    if (t.IsEnum) return Enum.ToObject(t, k % (Enum.GetValues(t).Length + 1));
    if (depth >= MaxDepth || Hole()) return null;
    object prev;
    if (last.TryGetValue(t, out prev) && Reuse()) return prev;
    if (t.IsArray) {
      Type e = t.GetElementType();
      bool refs = !e.IsValueType;
      int run = 0;
      if (refs && e != typeof(string) && !longRunDone) { run = 300; longRunDone = true; }
      else if (refs && !midRunDone) { run = 100; midRunDone = true; }
      Array a = Array.CreateInstance(e, 5 + run);
      for (int i = 0; i < a.Length; i++) {
        if (run > 0 && i >= 1 && i <= run) continue;
        if (refs && i % 3 == 2) continue;
        a.SetValue(Value(e, depth + 1), i);
      }
      last[t] = a;
      return a;
    }
    if (Harness.IsList(t)) {
      Type e = t.GetGenericArguments()[0];
      var l = (IList)Activator.CreateInstance(t, 5 + k % 4);
      for (int i = 0; i < 5; i++) l.Add(Record(e, depth + 1));
      last[t] = l;
      return l;
    }
    return Record(t, depth + 1);
  }
}
