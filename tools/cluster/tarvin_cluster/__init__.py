"""tarvin-cluster: match, self-play and tuning runs as tasks on a Dask cluster."""
