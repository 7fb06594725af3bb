"""The SPSA run's picture: every parameter over the steps and the running Elo of the plus point
over the minus point."""
import json


def read_steps(journal_path):
    with open(journal_path) as f:
        lines = [json.loads(line) for line in f if line.strip().endswith("}")]
    return lines[0]["header"], lines[1:]


def draw_spsa(journal_path, png_path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    from tarvin_cluster.stats import pair_elo

    header, steps = read_steps(journal_path)
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(12, 8), sharex=True)
    xs = [s["step"] + 1 for s in steps]
    # Each parameter's way from its start, in its own first-step perturbations c, so that weights
    # in the thousands and margins in the tens share one scale; line styles tell apart the
    # parameters that share a colour.
    styles = ["-", "--", ":", "-."]
    for i, (name, start, low, high, c) in enumerate(header["params"]):
        top.plot([0] + xs, [0.0] + [(s["theta"][i] - start) / c for s in steps],
                 label="%s (c %g)" % (name, c), linestyle=styles[(i // 10) % len(styles)])
    top.axhline(0, color="grey", linewidth=0.5)
    top.set_ylabel("theta - start, in c")
    top.legend(loc="upper left", bbox_to_anchor=(1.01, 1.0), fontsize="x-small",
               ncol=1 + len(header["params"]) // 20)
    top.set_title("SPSA, %d pairs a step" % header["pairs_per_task"])
    counts, elos, errors = [0] * 5, [], []
    for s in steps:
        counts = [a + b for a, b in zip(counts, s["pairs"])]
        elo, error = pair_elo(counts)
        elos.append(elo)
        errors.append(min(error, 1000.0))
    bottom.plot(xs, elos, color="black")
    bottom.fill_between(xs, [e - d for e, d in zip(elos, errors)], [e + d for e, d in zip(elos, errors)],
                        color="grey", alpha=0.3)
    bottom.axhline(0, color="grey", linewidth=0.5)
    if elos:
        # The first steps' bars are hundreds of Elo wide; the scale follows the last ones.
        reach = max(50.0, 3 * errors[-1], *(abs(e) for e in elos[len(elos) // 10:]))
        bottom.set_ylim(-reach, reach)
    bottom.set_ylabel("Elo, plus over minus (95%)")
    bottom.set_xlabel("step")
    fig.tight_layout()
    fig.savefig(png_path, dpi=80)
    plt.close(fig)
