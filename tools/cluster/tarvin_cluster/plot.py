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
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(9, 7), sharex=True)
    xs = [s["step"] + 1 for s in steps]
    for i, (name, start, low, high, c) in enumerate(header["params"]):
        top.plot([0] + xs, [start] + [s["theta"][i] for s in steps], label=name)
    top.set_ylabel("theta")
    top.legend(loc="best", fontsize="small")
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
    bottom.set_ylabel("Elo, plus over minus (95%)")
    bottom.set_xlabel("step")
    fig.tight_layout()
    fig.savefig(png_path, dpi=80)
    plt.close(fig)
